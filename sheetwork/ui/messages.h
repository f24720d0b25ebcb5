#pragma once
// Message boxes of sheetwork: an error box has OK only, no icon and the
// program's title; a question has Yes and No and only Yes acts. Windows
// reach them through this interface so tests can answer them.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace sheetwork_ui {

inline const QString kProgramTitle = QStringLiteral("sheetwork");

class Messages {
public:
    virtual ~Messages() = default;
    // OK only, no icon, title "sheetwork".
    virtual void inform(QWidget* parent, const QString& text) = 0;
    // Yes/No; true only for Yes.
    virtual bool ask(QWidget* parent, const QString& text, const QString& title, QMessageBox::Icon icon) = 0;
};

// Real message boxes.
class MessageBoxes final : public Messages {
public:
    void inform(QWidget* parent, const QString& text) override;
    bool ask(QWidget* parent, const QString& text, const QString& title, QMessageBox::Icon icon) override;
};

}  // namespace sheetwork_ui
