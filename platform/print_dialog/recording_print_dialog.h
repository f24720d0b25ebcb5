#pragma once
// A printer dialog for tests: records how it was shown and answers from a
// queue (an empty optional is Cancel). With the queue empty it answers OK,
// one copy, portrait.

#include "print_dialog.h"

#include <deque>
#include <vector>

namespace platform {

class RecordingPrintDialog final : public PrintDialog {
public:
    struct Shown {
        int flags;
        QPageSize preselected;
    };

    std::deque<std::optional<PrintDialogChoice>> answers;
    std::vector<Shown> shown;

    std::optional<PrintDialogChoice> show(QWidget*, int flags, const QPageSize& preselected) override
    {
        shown.push_back(Shown{flags, preselected});
        if (answers.empty())
            return PrintDialogChoice{};
        std::optional<PrintDialogChoice> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace platform
