#include "platform/message_service.h"

#include "platform/nested_loops.h"

namespace zephrune {

MessageAnswer MessageService::show(const MessageRequest& request) {
    if (programEndBegun()) {
        logUnasked(request.text);
        return escapeAnswerFor(request.buttons);
    }
    return ask(request);
}

} // namespace zephrune
