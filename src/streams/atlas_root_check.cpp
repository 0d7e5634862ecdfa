#include "streams/atlas_root_check.h"

#include "platform/nested_loops.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_root_hold.h"
#include "data/data_folder.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_root_access.h"
#include "streams/atlas_wizard.h"
#include "ui/text_pair.h"
#include "ui/window_shell.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace zephrune {

namespace {

constexpr TextPair kUnlisted = {
    "Le dossier des atlas « %1 » contient un atlas complet que la liste des atlas ne nomme "
    "pas : « %2 ».\n\nVoulez-vous l'ajouter à la liste des atlas ? L'assistant de modification "
    "s'ouvre alors sur cet atlas : choisissez son port de référence à la première étape, puis "
    "allez jusqu'au bout de l'assistant.\n\nNon : le dossier reste tel quel, et la question "
    "reviendra au prochain démarrage.",
    "The atlas folder \"%1\" holds a complete atlas that the list of atlases does not name: "
    "\"%2\".\n\nDo you want to add it to the list of atlases? The edit wizard then opens on this "
    "atlas: choose its reference port at the first step, then go through to the end of the "
    "wizard.\n\nNo: the folder stays as it is, and the question comes again at the next start."};

// Tells what the recovery did, then offers each unlisted complete atlas for listing.
int tellAndOffer(WindowShell& shell, AppState& state, const WindowServices& services,
                 AtlasWizard& wizard, const QString& root, const AtlasRootRecovery& recovery) {
    const bool sound = tellAtlasRootRecovery(recovery, root, state.language, services);
    if (!sound) {
        return 0;
    }
    int listed = 0;
    // One question per folder, at most as many as the catalogue has room for.
    for (int round = 0; round < kMaxStreamAtlases; ++round) {
        const QStringList unlisted = findUnlistedAtlases(root);
        if (unlisted.isEmpty()) {
            break;
        }
        const QString name = unlisted.constFirst();
        MessageRequest question;
        question.title = kProgramVersionTitle;
        question.icon = MessageIcon::Question;
        question.buttons = MessageButtons::YesNo;
        question.defaultAnswer = MessageAnswer::Yes;
        question.helpTopic = kHelpTopicUnlistedAtlas;
        question.text = kUnlisted.in(state.language).arg(QDir::toNativeSeparators(root), name);
        if (services.messages.show(question) != MessageAnswer::Yes) {
            break;
        }
        if (!wizard.listUnlistedAtlas(name)) {
            break; // abandoned or refused: asked again at the next start
        }
        ++listed;
    }
    shell.refreshAtlasMenus();
    return listed;
}

} // namespace

QString sampleAtlasRoot(const AppState& state) {
    return sampleAtlasRootPath(state.paths);
}

QString decideAtlasRootAtStart(AppState& state) {
    QString root = QString::fromStdString(state.preferences.streamAtlasFolder).trimmed();
    // A root set aside at load (a relative text that leads out of the data folder) stays the
    // user's: no sample root takes its place in the preferences.
    if (root.isEmpty() && !state.preferences.setAside(&PreferencesState::streamAtlasFolder)) {
        // A change stopped before it wrote the root's first catalogue leaves only its journal:
        // that is enough for the sample root to be the one recovered.
        const QString sample = sampleAtlasRoot(state);
        if (QFileInfo::exists(atlasCataloguePath(sample)) ||
            QFileInfo::exists(changeJournalPath(sample))) {
            state.preferences.streamAtlasFolder = QDir::toNativeSeparators(sample).toStdString();
            root = sample;
        }
    }
    return root.isEmpty() || !QFileInfo(root).isDir() ? QString() : root;
}

int checkAtlasRootAtStart(WindowShell& shell, AppState& state, const WindowServices& services,
                          AtlasWizard& wizard) {
    const QString root = decideAtlasRootAtStart(state);
    if (root.isEmpty()) {
        return 0;
    }
    AtlasRootRecovery recovery;
    {
        // Held while it is recovered, and no longer: the offers run the wizard, which holds it.
        const AtlasRootHold hold(state.atlasRootLock, root);
        if (hold.refused()) {
            return 0;
        }
        recovery = recoverAtlasRoot(root, true);
    }
    return tellAndOffer(shell, state, services, wizard, root, recovery);
}

void installAtlasRootCheck(WindowShell& shell, AppState& state, const WindowServices& services,
                           AtlasWizard& wizard) {
    auto done = std::make_shared<bool>(false);
    QPointer<AtlasWizard> guard(&wizard);
    QObject::connect(
        &shell, &WindowShell::preferencesLoaded, &wizard, [&shell, &state, services, guard, done] {
            if (*done) {
                return;
            }
            const QString root = decideAtlasRootAtStart(state);
            if (root.isEmpty()) {
                return;
            }
            *done = true;
            AtlasRootRecovery recovery;
            {
                // Held while it is recovered, and no longer.
                const AtlasRootHold hold(state.atlasRootLock, root);
                if (hold.refused()) {
                    return; // another instance may be writing it: the commands recover it first
                }
                // The root is made sound now, before the activation reads its catalogue; what was
                // done is told, and the questions asked, once the activation is over and the main
                // window drawn behind them.
                recovery = recoverAtlasRoot(root, true);
            }
            postUnlessEnding(guard, [&shell, &state, services, guard, root, recovery] {
                if (guard) {
                    tellAndOffer(shell, state, services, *guard, root, recovery);
                }
            });
        });
}

} // namespace zephrune
