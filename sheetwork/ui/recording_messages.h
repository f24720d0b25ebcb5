#pragma once
// Messages for tests: records every box and answers questions from a queue.

#include "messages.h"

#include <QStringList>
#include <deque>

namespace sheetwork_ui {

class RecordingMessages final : public Messages {
public:
    struct Shown {
        QString text;
        QString title;
        QMessageBox::Icon icon;
        bool question;
    };
    std::vector<Shown> shown;
    std::deque<bool> answers;  // next answers to questions; No when empty

    void inform(QWidget*, const QString& text) override
    {
        shown.push_back({text, kProgramTitle, QMessageBox::NoIcon, false});
    }
    bool ask(QWidget*, const QString& text, const QString& title, QMessageBox::Icon icon) override
    {
        shown.push_back({text, title, icon, true});
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
};

}  // namespace sheetwork_ui
