#include "platform/message_service.h"

#include "platform/nested_loops.h"

namespace zephrune {

MessageAnswer MessageService::show(const MessageRequest& request) {
    if (programEndBegun()) {
        logUnasked(request.text);
        return MessageAnswer::NotAsked;
    }
    const MessageAnswer answer = ask(request);
    // The end began while the box waited: the box was ended by it, not answered by a person.
    return programEndBegun() ? MessageAnswer::NotAsked : answer;
}

} // namespace zephrune
