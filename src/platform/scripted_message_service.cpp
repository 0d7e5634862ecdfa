#include "platform/scripted_message_service.h"

namespace zephrune {

MessageAnswer ScriptedMessageService::show(const MessageRequest& request) {
    m_requests.push_back(request);
    if (m_answers.empty()) {
        ++m_unexpected;
        switch (request.buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::AbortRetryIgnore:
            return MessageAnswer::Abort;
        default:
            return MessageAnswer::Cancel;
        }
    }
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace zephrune
