#pragma once
// The controls of the main window `drillmain`: their places (a fixed pixel
// layout at 96 dpi, given in twips), captions, tool tips and object names
// (which the tests look up). The members are named for what each control is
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
    // Builds every control in window, in focus order. It ties each frame button to its command's action and
    // connects no action to a routine.
    void setupUi(QMainWindow* window);

    sheetwork_ui::BrowsingLists browsingLists() const { return {driveList, folderList, fileList}; }

    // One action per command: the menu item, the toolbar button and the frame
    // button of a command all run it and are enabled with it. An action takes
    // its menu item's name.
    QAction* shuffleAction = nullptr;  // narabeme; Toolbar1's 1st button; Command2
    QAction* fontAction = nullptr;  // fontme; the 2nd button; Command4
    QAction* printAction = nullptr;  // no menu item; the 3rd button; insatsu1
    QAction* previewAction = nullptr;  // previewme
    QAction* readingTestAction = nullptr;  // yomime: checked, sheets print as reading tests
    QAction* dataEditorAction = nullptr;  // hensyuume; the 4th button; Command3
    QAction* exitAction = nullptr;  // endme; the 6th button
    QAction* helpAction = nullptr;  // docme; the 8th button
    QAction* aboutAction = nullptr;  // verme; a click on Label8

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
