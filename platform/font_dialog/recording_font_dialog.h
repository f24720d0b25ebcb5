#pragma once
// A font dialog for tests: records the flags and face it was shown with and answers
// from a queue (an empty optional is Cancel; an empty queue is Cancel too).

#include "font_dialog.h"

#include <deque>
#include <vector>

namespace platform {

class RecordingFontDialog final : public FontDialog {
public:
    std::deque<std::optional<FontChoice>> answers;
    std::vector<int> shownFlags;
    std::vector<QString> openedOn;  // the face in force of each show

    std::optional<FontChoice> show(QWidget*, int flags, const QString& faceInForce) override
    {
        shownFlags.push_back(flags);
        openedOn.push_back(faceInForce);
        if (answers.empty())
            return std::nullopt;
        // Taken out and returned whole: GCC 12 at -O2 warns, wrongly, that a
        // copy of the front element may be used uninitialized.
        const std::optional<FontChoice>& front = answers.front();
        if (!front) {
            answers.pop_front();
            return std::nullopt;
        }
        FontChoice answer = *front;
        answers.pop_front();
        return answer;
    }
};

}  // namespace platform
