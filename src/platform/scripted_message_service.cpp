/*
 * Answers message boxes from the scripted queue and records each request; when the queue is empty,
 * the box gets its escape answer and counts as unexpected.
 */
#include "platform/scripted_message_service.h"

#include "platform/nested_loops.h"

namespace zephrune {

MessageAnswer ScriptedMessageService::answerWaitingBox(const MessageRequest& request) {
    if (!programEndBegun()) {
        return ask(request);
    }
    // Once the end has begun, the box is recorded but the queue is left untouched and `unexpected`
    // is not counted.
    m_requests.push_back(request);
    return escapeAnswerFor(request.buttons);
}

MessageAnswer ScriptedMessageService::ask(const MessageRequest& request) {
    m_requests.push_back(request);
    if (m_answers.empty()) {
        ++m_unexpected;
        return escapeAnswerFor(request.buttons);
    }
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace zephrune
