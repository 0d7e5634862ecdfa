#include "ui/failure_notice.h"

#include "platform/message_service.h"
#include "platform/nested_loops.h"

#include <QString>
#include <QtGlobal>

#include <cassert>

namespace zephrune {

namespace {
namespace failure_notice {

// How many FailuresToTheLog live.
int toTheLog = 0;

} // namespace failure_notice
} // namespace

FailuresToTheLog::FailuresToTheLog() {
    ++failure_notice::toTheLog;
}

FailuresToTheLog::~FailuresToTheLog() {
    assert(failure_notice::toTheLog > 0);
    --failure_notice::toTheLog;
}

void tellFailure(MessageService& messages, const MessageRequest& request) {
    assert(request.buttons == MessageButtons::Ok);
    if (!programEndBegun() && failure_notice::toTheLog == 0) {
        messages.show(request);
        return;
    }
    // One line: the text's line breaks and indents become single blanks.
    qWarning("%s", qUtf8Printable(QString(kProgramTitle) + QStringLiteral(": ") +
                                  request.text.simplified()));
}

} // namespace zephrune
