#pragma once
// A font dialog for tests: records the flags it was shown with and answers
// from a queue (an empty optional is Cancel; an empty queue is Cancel too).

#include "font_dialog.h"

#include <deque>
#include <vector>

namespace platform {

class RecordingFontDialog final : public FontDialog {
public:
    std::deque<std::optional<FontChoice>> answers;
    std::vector<int> shownFlags;

    std::optional<FontChoice> show(QWidget*, int flags) override
    {
        shownFlags.push_back(flags);
        if (answers.empty())
            return std::nullopt;
        std::optional<FontChoice> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace platform
