#include "streams/atlas_root_check.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/data_folder.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_wizard.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/text_pair.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace zephrune {

namespace {

constexpr TextPair kCompleted = {
    "Une modification des atlas de courant a été interrompue (le programme s'est arrêté pendant "
    "qu'il l'écrivait) ; elle a été achevée : les atlas sont tels que la modification les "
    "voulait. Atlas concernés :\n\n%1",
    "A change of the tidal stream atlases was interrupted (the program stopped while writing "
    "it); it has been completed: the atlases are as the change made them. Atlases "
    "concerned:\n\n%1"};
constexpr TextPair kUndone = {
    "Une modification des atlas de courant a été interrompue avant d'être enregistrée ; elle a "
    "été annulée : les atlas sont tels qu'avant elle. Atlas concernés :\n\n%1",
    "A change of the tidal stream atlases was interrupted before it was recorded; it has been "
    "undone: the atlases are as they were before it. Atlases concerned:\n\n%1"};
constexpr TextPair kFailed = {
    "Une modification des atlas de courant a été interrompue, et elle n'a pu être ni achevée ni "
    "annulée : ce qui suit n'a pas pu être mis en place (un dossier protégé en écriture, un nom "
    "déjà pris, ou le relevé de la modification endommagé) :\n\n%1\n\nRien n'a été changé. Les "
    "atlas ne pourront pas être modifiés tant que la modification reste en suspens : vérifiez que "
    "le disque du dossier des atlas « %2 » est branché et n'est pas protégé en écriture, puis "
    "relancez le programme. Si rien n'y fait, supprimez le fichier caché « %3 » de ce dossier : "
    "les atlas resteront tels qu'ils sont.",
    "A change of the tidal stream atlases was interrupted, and it could be neither completed nor "
    "undone: the following could not be put in place (a write-protected folder, a name already "
    "in use, or the record of the change damaged):\n\n%1\n\nNothing was changed. The atlases "
    "cannot be changed while the change is pending: make sure that the disk of the atlas folder "
    "\"%2\" is connected and not write-protected, then start the program again. If nothing "
    "helps, delete the hidden file \"%3\" of that folder: the atlases will stay as they are."};
constexpr TextPair kRestored = {
    "Un atlas de courant mis de côté par une modification interrompue (d'une édition antérieure "
    "du programme) a été rendu ; il se trouve maintenant dans le dossier des atlas sous le nom "
    ":\n\n%1",
    "A tidal stream atlas put aside by an interrupted change (of an earlier edition of the "
    "program) has been given back; it now stands in the atlas folder under the name:\n\n%1"};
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

constexpr TextPair kWorkKept = {
    "Le dossier « %1 » est le dossier de travail de l'assistant des atlas de courant. Le "
    "programme n'y a effacé que ses propres fichiers de travail ; ce qui suit n'est pas à lui et "
    "y a été laissé, avec le dossier :\n\n%2\n\nDéplacez-le ailleurs si vous voulez le garder "
    "hors de ce dossier.",
    "The folder \"%1\" is the tidal stream atlas wizard's work folder. The program deleted only "
    "its own work files there; the following is not its own and was left there, with the "
    "folder:\n\n%2\n\nMove it elsewhere if you want to keep it out of that folder."};

constexpr TextPair kWorkInTheWay = {
    "« %1 » porte le nom du dossier de travail de l'assistant des atlas de courant mais n'est pas "
    "un dossier. Il n'est pas au programme, qui l'a laissé tel quel ; tant qu'il est là, "
    "l'assistant ne peut ni créer ni modifier d'atlas.\n\nDéplacez-le ou renommez-le.",
    "\"%1\" bears the name of the tidal stream atlas wizard's work folder but is not a folder. "
    "It is not the program's, which left it as it is; while it is there, the wizard can neither "
    "make nor edit an atlas.\n\nMove or rename it."};

// The most names of a list told in one message; the others are counted.
constexpr int kMaxToldNames = 20;

QString someNames(const QStringList& names) {
    QStringList told = names.mid(0, kMaxToldNames);
    if (names.size() > kMaxToldNames) {
        told << QStringLiteral("(+%1)").arg(names.size() - kMaxToldNames);
    }
    return told.join(QLatin1Char('\n'));
}

// The atlases and folders a change named, relative to the root (its catalogue left out).
QString namesOf(const QStringList& paths, const QString& root) {
    const QDir dir(root);
    const QString catalogue = QFileInfo(atlasCataloguePath(root)).fileName();
    QStringList names;
    for (const QString& path : paths) {
        const QString name = dir.relativeFilePath(path);
        if (name != catalogue) {
            names << name;
        }
    }
    if (names.isEmpty()) {
        names << catalogue;
    }
    return names.join(QLatin1Char('\n'));
}

} // namespace

bool tellAtlasRootRecovery(const AtlasRootRecovery& recovery, const QString& root,
                           Language language, const WindowServices& services) {
    const ChangeRecovery& change = recovery.change;
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = kHelpTopicAtlasRecovery;
    if (!recovery.restored.isEmpty()) {
        request.text = kRestored.in(language).arg(recovery.restored.join(QLatin1Char('\n')));
        services.messages.show(request);
    }
    if (!recovery.keptInWork.isEmpty()) {
        request.text = kWorkKept.in(language).arg(
            QDir::toNativeSeparators(atlasWorkFolderPath(root)), someNames(recovery.keptInWork));
        services.messages.show(request);
    }
    if (recovery.workInTheWay) {
        request.text =
            kWorkInTheWay.in(language).arg(QDir::toNativeSeparators(atlasWorkFolderPath(root)));
        services.messages.show(request);
    }
    if (change.outcome == ChangeRecovery::Outcome::NothingPending) {
        return true;
    }
    switch (change.outcome) {
    case ChangeRecovery::Outcome::Completed:
        request.text = kCompleted.in(language).arg(namesOf(change.files, root));
        break;
    case ChangeRecovery::Outcome::Undone:
        request.text = kUndone.in(language).arg(namesOf(change.files, root));
        break;
    default:
        request.icon = MessageIcon::Critical;
        // A journal that cannot be read names nothing: the journal itself is named.
        request.text = kFailed.in(language).arg(
            namesOf(change.files.isEmpty() ? QStringList{changeJournalPath(root)} : change.files,
                    root),
            QDir::toNativeSeparators(root), QFileInfo(changeJournalPath(root)).fileName());
        break;
    }
    services.messages.show(request);
    return change.outcome != ChangeRecovery::Outcome::Failed;
}

namespace {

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

bool holdAtlasRootOrTell(AppState& state, const QString& root, const WindowServices& services,
                         int helpTopic) {
    if (state.atlasRootLock.hold(root) != AtlasRootLock::Hold::InUse) {
        return true;
    }
    QApplication::beep();
    services.messages.show(atlasCommandMessage(AtlasCommandMessage::RootInUse, state.language,
                                               helpTopic, QDir::toNativeSeparators(root)));
    return false;
}

QString sampleAtlasRoot(const AppState& state) {
    return sampleAtlasRootPath(state.paths);
}

QString decideAtlasRootAtStart(AppState& state) {
    QString root = QString::fromStdString(state.preferences.streamAtlasFolder).trimmed();
    if (root.isEmpty()) {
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
    if (root.isEmpty() || state.atlasRootLock.hold(root) == AtlasRootLock::Hold::InUse) {
        return 0;
    }
    return tellAndOffer(shell, state, services, wizard, root, recoverAtlasRoot(root, true));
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
            if (state.atlasRootLock.hold(root) == AtlasRootLock::Hold::InUse) {
                return; // another instance may be writing it: its commands recover it first
            }
            // The root is made sound now, before the activation reads its catalogue; what was
            // done is told, and the questions asked, once the activation is over and the main
            // window drawn behind them.
            const AtlasRootRecovery recovery = recoverAtlasRoot(root, true);
            QTimer::singleShot(0, guard, [&shell, &state, services, guard, root, recovery] {
                if (guard) {
                    tellAndOffer(shell, state, services, *guard, root, recovery);
                }
            });
        });
}

} // namespace zephrune
