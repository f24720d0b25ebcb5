#pragma once
// The controls of the main window `drillmain` as they were designed: their
// places, captions, tool tips and object names (the designed control names,
// which the tests look up). The members are named for what each control is
// for; DrillMain gives them their behaviour.

#include "sheetwork/ui/browsing_lists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace main_window {

struct DrillMainForm {
    // Builds every control in window, in the designed order (which is also
    // the focus order), and connects none of them.
    void setupUi(QMainWindow* window);

    sheetwork_ui::BrowsingLists browsingLists() const { return {driveList, folderList, fileList}; }

    // The menus' items.
    QAction* shuffleItem = nullptr;  // narabeme
    QAction* fontItem = nullptr;  // fontme
    QAction* previewItem = nullptr;  // previewme
    QAction* exitItem = nullptr;  // endme
    QAction* dataEditorItem = nullptr;  // hensyuume
    QAction* helpItem = nullptr;  // docme
    QAction* aboutItem = nullptr;  // verme

    QToolBar* toolbar = nullptr;  // Toolbar1

    // The printed data frame.
    QLineEdit* fileName = nullptr;  // Text1: the loaded file's name
    QPlainTextEdit* dataPreview = nullptr;  // Text2: the print buffer's text, read-only
    QLabel* aboutHotspot = nullptr;  // Label8: a click on it opens the About box
    QToolButton* shuffleButton = nullptr;  // Command2

    // The load frame.
    platform::DriveListBox* driveList = nullptr;  // Drive1
    platform::FolderListBox* folderList = nullptr;  // Dir1
    platform::FileListBox* fileList = nullptr;  // File1

    // The edit frame.
    QToolButton* fontButton = nullptr;  // Command4
    QToolButton* dataEditorButton = nullptr;  // Command3

    // The paper size frame.
    QRadioButton* paperA4 = nullptr;  // Option5
    QRadioButton* paperA5 = nullptr;  // Option6
    QRadioButton* paperB5 = nullptr;  // Option7
    QRadioButton* paperB6 = nullptr;  // Option8

    // The print frame.
    QToolButton* printButton = nullptr;  // insatsu1
    QComboBox* sheetLayout = nullptr;  // youshi
    QCheckBox* answersWanted = nullptr;  // Check1
    QCheckBox* answersInRed = nullptr;  // Check2

    QLabel* printerPanel = nullptr;  // Panel1 of StatusBar1: the default printer
    // Panel2: says when the sheet is printed from a private copy of the
    // working files (a folder that takes none); empty otherwise.
    QLabel* copyPanel = nullptr;
};

}  // namespace main_window
