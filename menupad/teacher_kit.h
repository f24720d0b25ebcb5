#pragma once
// The folder menupad works in. A kit folder (program, menupad.set, the
// teachers' README side by side) is used as it is. The program installed by
// the package lies in a system folder that is neither writable nor the
// teacher's, so there each teacher gets a kit folder in the home folder,
// made from the package's template on the first start and never touched
// again.

#include <QString>

namespace menupad {

inline const QString kTeacherKitFolderName = QStringLiteral("教材メニュー");

struct ProgramFolder {
    QString path;
    QString problem;  // a message for the teacher when the kit folder could not be made; empty otherwise
};

// Where an installed program finds the files a new kit folder starts with:
// <prefix>/share/menupad/kit beside <prefix>/bin.
QString kitTemplateFolder(const QString& programDir);

// Installed: no menupad.set beside the program, and the package's template
// beside its bin folder. A kit folder always has its menupad.set; a build
// tree has no template.
bool isInstalledProgram(const QString& programDir);

// The program folder for a start from programDir: programDir itself, or for
// an installed program homeDir/教材メニュー, made on the first start.
ProgramFolder chooseProgramFolder(const QString& programDir, const QString& homeDir);

}  // namespace menupad
