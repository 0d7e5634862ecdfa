#pragma once

#include "platform/message_service.h"

#include <deque>
#include <vector>

namespace zephrune {

// Test double: answers message boxes from a queue and records every request, from which a test
// reads what the box showed, its default button included (`enterAnswer`). A box that finds the
// queue empty is answered with its escape answer and counted in `unexpected`, so a test never
// hangs on a dialog nobody scripted.
class ScriptedMessageService : public MessageService {
public:
    void queue(MessageAnswer answer) { m_answers.push_back(answer); }
    // For a test's own service that wraps this one, from its `ask` (so the box was asked through
    // `show`, before the end began): the scripted answer, as `ask` gives it; but a box that the
    // program's end found waiting (it began while the wrapper's `ask` ran) is recorded and takes
    // no answer from the queue: the wrapper's `show` then gives NotAsked, as for every box the end
    // ends.
    MessageAnswer answerWaitingBox(const MessageRequest& request);
    void setNightVision(bool night) override { m_night = night; }
    bool nightVision() const { return m_night; }

    const std::vector<MessageRequest>& requests() const { return m_requests; }
    // The answer Enter would have given in box `index` (its default button, `enterAnswerOf`).
    MessageAnswer enterAnswer(std::size_t index) const {
        return enterAnswerOf(m_requests.at(index));
    }
    int unexpected() const { return m_unexpected; }
    std::size_t pending() const { return m_answers.size(); }
    void clear() {
        m_requests.clear();
        m_answers.clear();
        m_unexpected = 0;
    }

protected:
    // The scripted answer, reached only through `show`: once the end has begun no box is asked,
    // none recorded and no answer taken from the queue.
    MessageAnswer ask(const MessageRequest& request) override;

private:
    std::deque<MessageAnswer> m_answers;
    std::vector<MessageRequest> m_requests;
    int m_unexpected = 0;
    bool m_night = false;
};

} // namespace zephrune
