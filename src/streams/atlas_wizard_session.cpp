/*
 * Picks the help topic of a wizard page for a new or an edited atlas, and moves the session's
 * charts to and from the work file.
 */
#include "streams/atlas_wizard_session.h"

#include "platform/help_topics.h"

namespace zephrune {

int AtlasWizardSession::helpTopic(int page) const {
    static constexpr int kNew[] = {kHelpTopicNewAtlasStep1, kHelpTopicNewAtlasStep2,
                                   kHelpTopicNewAtlasStep3, kHelpTopicNewAtlasStep4};
    static constexpr int kEdit[] = {kHelpTopicEditAtlasStep1, kHelpTopicEditAtlasStep2,
                                    kHelpTopicEditAtlasStep3, kHelpTopicEditAtlasStep4};
    // Out-of-range pages are clamped: 0 or less gives step 1's topic, and 6 gives step 4's.
    const int index = page < 1 ? 0 : (page > 4 ? 3 : page - 1);
    return editing() ? kEdit[index] : kNew[index];
}

Status AtlasWizardSession::saveCharts() const {
    return writeWizardCharts(root, charts);
}

bool AtlasWizardSession::loadCharts() {
    auto read = readWizardCharts(root);
    if (!read) {
        return false;
    }
    // The charts are replaced only after a successful read; a damaged file leaves them as they
    // were.
    charts = std::move(read).value();
    return true;
}

} // namespace zephrune
