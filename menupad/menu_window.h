#pragma once
// The menu window "menupad": 36 catalogue buttons in 11 group frames with
// colour markers, the minimise option Check1, and the bottom bar with the
// banner. A click runs the launch off the window's thread, so the window
// stays painted and answers; while one runs, the catalogue buttons are
// disabled, and a close closes at once, leaving the launch to end unseen.
// When first shown, the window has the server prepare the office.

#include "launch.h"

#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QCheckBox;
class QLabel;

namespace menupad {

QString bannerText();

class MenuWindow : public QWidget {
    Q_OBJECT
public:
    MenuWindow(QString programFolder, platform::SpreadsheetServer& server, QWidget* parent = nullptr);
    ~MenuWindow() override;

    // 0 unticked, 1 ticked, 2 greyed.
    int minimiseOption() const;
    void setMinimiseOption(int option);

    void showCentred();

    // Runs the launch for entry unless one is running already.
    void launch(const CatalogueEntry& entry);
    bool isLaunching() const { return launching_; }
    // The office is being prepared (started ahead of the first click).
    bool isPreparing() const { return preparingRuns_; }
    LaunchResult lastLaunchResult() const { return lastResult_; }

    // The session ends or the program was told to terminate: close without
    // writing the settings file.
    void endWithoutSaving();
    // The desktop session is ending: whatever closes the window from now on
    // writes nothing; the session itself ends the program.
    void markSessionEnding() { endingWithoutSaving_ = true; }

    // How messages reach the user; a modal message box unless replaced (tests).
    void setMessagePresenter(std::function<void(const QString&)> presenter);
    void presentMessage(const QString& text);

    QPushButton* catalogueButton(const QString& name) const { return buttons_.value(name); }
    QCheckBox* minimiseOptionBox() const { return option_; }

signals:
    void launchFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class LaunchView;

    void buildFrames();
    void buildBottom();
    void setFocusOrder();
    void finishLaunch(LaunchResult result);
    void abandonLaunch();
    void setCatalogueButtonsEnabled(bool enabled);

    QString programFolder_;
    platform::SpreadsheetServer& server_;
    QHash<QString, QPushButton*> buttons_;
    QCheckBox* option_ = nullptr;
    QLabel* banner_ = nullptr;
    bool launching_ = false;
    bool launchAbandoned_ = false;
    QPointer<QPushButton> launchingButton_;
    std::shared_ptr<LaunchView> launchView_;
    std::thread preparing_;
    std::atomic<bool> preparingRuns_ = false;
    bool endingWithoutSaving_ = false;
    LaunchResult lastResult_ = LaunchResult::Opened;
    std::function<void(const QString&)> presenter_;
};

}  // namespace menupad
