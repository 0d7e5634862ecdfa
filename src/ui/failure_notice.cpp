#include "ui/failure_notice.h"

#include "platform/message_service.h"
#include "platform/nested_loops.h"

#include <QString>
#include <QtGlobal>

#include <cassert>

namespace zephrune {

void tellFailure(MessageService& messages, const MessageRequest& request) {
    assert(request.buttons == MessageButtons::Ok);
    if (!programEndBegun()) {
        messages.show(request);
        return;
    }
    // One line: the text's line breaks and indents become single blanks.
    qWarning("%s", qUtf8Printable(QString(kProgramTitle) + QStringLiteral(": ") +
                                  request.text.simplified()));
}

} // namespace zephrune
