/*
 * Runs the stream-atlas commands: creating an atlas, editing a listed one, listing an unlisted
 * atlas folder, and importing one. Each command first gets a WorkRoot from usableRoot, which
 * checks the root folder, holds it against other instances, recovers an interrupted change and
 * checks that it takes writes; the hold lasts as long as that WorkRoot. The new and edit commands
 * then set aside leftover work and start a work area. They then alternate runPages, which shows
 * steps 1 to 4 until a page sets step 5 or 0, with writeAtlas, whose error chooses the step to go
 * back to or 0 to stop. Every build ends with afterChange, which closes the viewer and refreshes
 * the menus.
 */
#include "streams/atlas_wizard.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_import.h"
#include "data/atlas_names.h"
#include "data/atlas_wizard_work.h"
#include "data/save_file.h"
#include "platform/help_topics.h"
#include "platform/jpeg_converter.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "streams/atlas_conversion_window.h"
#include "streams/atlas_import_window.h"
#include "streams/atlas_name_messages.h"
#include "streams/atlas_root_access.h"
#include "streams/atlas_root_dialog.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_session.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/shell_state.h"
#include "ui/wait_cursor.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace zephrune {

namespace {

// Holds the French and the English wording, chosen by language when shown.
constexpr TextPair kNoChart = {"Un atlas de cartes de courant doit contenir au moins une carte.\n\n"
                               "Veuillez ajouter une carte et la cocher à la deuxième étape.",
                               "A tidal stream atlas must hold at least one map.\n\n"
                               "Please add a map and check it in the second step."};

// Beeps for every message except the two notices shown before a new atlas or an edit, then returns
// the user's answer.
MessageAnswer show(const WindowServices& services, AtlasCommandMessage message, Language language,
                   int topic, const QString& detail = {}) {
    if (message != AtlasCommandMessage::NewAtlasNotice &&
        message != AtlasCommandMessage::EditNotice) {
        QApplication::beep();
    }
    return services.messages.show(atlasCommandMessage(message, language, topic, detail));
}

} // namespace

AtlasWizard::AtlasWizard(WindowShell& shell, AppState& state, WindowServices services,
                         QObject* parent)
    : QObject(parent), m_shell(shell), m_state(state), m_services(std::move(services)) {}

AtlasWizard::WorkRoot AtlasWizard::usableRoot(int helpTopic) {
    const Language language = m_state.language;
    // Read again at each call, because runAtlasRootDialog may change the preference between calls.
    auto root = [this] {
        return QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed();
    };
    // With no root set, the user is told and offered the root dialog. Any answer but Ok, or a
    // dialog not completed, returns an empty WorkRoot, and callers take its empty path as a
    // refusal.
    if (root().isEmpty()) {
        QApplication::beep();
        if (m_services.messages.show(atlasCommandMessage(
                AtlasCommandMessage::NoRoot, language, kHelpTopicAtlasRoot)) != MessageAnswer::Ok ||
            !runAtlasRootDialog(m_state, m_services, m_shell.owner())) {
            return {};
        }
    }
    // A root that is not a folder gets the same offer, and the root chosen then must be a folder
    // too.
    if (!QFileInfo(root()).isDir()) {
        QApplication::beep();
        if (m_services.messages.show(atlasCommandMessage(AtlasCommandMessage::RootUnreachable,
                                                         language, kHelpTopicAtlasRoot)) !=
                MessageAnswer::Ok ||
            !runAtlasRootDialog(m_state, m_services, m_shell.owner()) ||
            !QFileInfo(root()).isDir()) {
            return {};
        }
    }
    // Another instance of the program on the same root may be writing it: it is left alone.
    WorkRoot work;
    // The hold is stored in the WorkRoot, so it lasts as long as the caller keeps that value; on
    // each early return below it goes with the local work.
    work.hold.emplace(holdAtlasRootOrTell(m_state, root(), m_services, helpTopic));
    if (work.hold->refused()) {
        return {};
    }
    // An atlas change a stopped run left is completed or undone before anything is written.
    if (!tellAtlasRootRecovery(recoverAtlasRoot(root(), false), root(), language, m_services)) {
        m_shell.refreshAtlasMenus();
        return {};
    }
    if (const Status writable = checkFolderAcceptsWrites(root()); !writable) {
        // The folder that takes no file and why, after the message of an unwritable root.
        MessageRequest request = atlasCommandMessage(AtlasCommandMessage::RootNotWritable, language,
                                                     kHelpTopicAtlasRoot);
        request.text +=
            QStringLiteral("\n\n") + folderUnwritableText(language, writable.cause(), root());
        QApplication::beep();
        m_services.messages.show(request);
        // The root stays the user's setting: a disk full for a while must not lose it.
        m_shell.refreshAtlasMenus();
        return {};
    }
    m_shell.refreshAtlasMenus();
    // A non-empty path marks a usable root.
    work.path = root();
    return work;
}

int AtlasWizard::runPages(AtlasWizardSession& session) {
    // Page 1 lives for the whole run (what was typed stays when the user comes back to it);
    // pages 2 to 4 are made afresh at every showing.
    AtlasWizardStep1 step1(m_state, m_services, session, m_shell.owner());
    // The guard only bounds the number of pages shown; each pass shows the page of session.step.
    for (int guard = 0; guard < 100000; ++guard) {
        const int step = session.step;
        // Step 5 (finished) and step 0 (cancelled) leave the loop for the caller to act on.
        if (step < 1 || step > 4) {
            return step;
        }
        if (step == 1) {
            step1.activate();
            m_services.run(step1);
        } else if (step == 2) {
            AtlasWizardStep2 page(m_state, m_services, session, m_shell.owner());
            page.activate();
            m_services.run(page);
        } else {
            AtlasWizardChartsPage page(step == 3 ? AtlasWizardChartsPage::Kind::Cropping
                                                 : AtlasWizardChartsPage::Kind::Check,
                                       m_state, m_services, session, m_shell.owner());
            page.activate();
            m_services.run(page);
        }
        if (session.step == step || programEndBegun()) {
            // Closed without a decision (nothing answered it), or ended by the program's end: the
            // run is abandoned, no atlas written.
            session.step = 0;
        }
    }
    // Reached only if the guard runs out.
    return session.step;
}

bool AtlasWizard::writeAtlas(AtlasBuild build, int helpTopic, int& step) {
    const Language language = m_state.language;
    AtlasBuildSeams seams;
    // The copy and replace operations come from the members; the conversion is built here.
    seams.copy = m_copy;
    seams.replace = m_replace;
    JpegConverter converter(&writePictureFile);
    // A chart converts only when its file reads within its size limit, the JPEG is written, and
    // the written file's size reads back within kMaxJpegChartFileBytes; any failure returns false
    // to the build.
    seams.convert = [&converter](const QString& from, const QString& to) {
        const auto picture = readPictureFile(from, maxChartFileBytes(from));
        return picture && converter.imageToFile(*picture, to) &&
               readPictureSize(to, kMaxJpegChartFileBytes).ok();
    };
    // The copying's progress: the number of charts copied, over the main window.
    QProgressDialog progress(m_shell.owner());
    progress.setWindowTitle(QString(kProgramVersionTitle));
    // There is no cancel button, so the build cannot be stopped here. The dialog appears only
    // after 400 ms and is neither closed nor reset automatically, because its values are set by
    // hand and it is closed after the build.
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // k is the chart being copied out of n, so the bar shows k−1 done while the label counts k:
    // for k = 3 and n = 10 the bar stands at 2 of 10 under the text for 3. The maximum is at least
    // 1, so an empty build still has a range.
    seams.progress = [&progress, language](int k, int n) {
        progress.setMaximum(std::max(n, 1));
        progress.setValue(std::min(k - 1, n));
        progress.setLabelText(copiedMapsText(std::min(k, n), language));
        // The build does not return to the event loop: the end's requests that come through it
        // (a logout's, the display's loss) are taken between two charts, so that the end does not
        // wait for the whole build.
        takeEndRequests();
    };
    AtlasBuildResult result;
    {
        // The wait cursor covers only the build and is gone before any message below.
        const WaitCursor wait;
        result = buildAtlas(build, seams);
    }
    // Closed before any message is shown.
    progress.close();
    // Whatever happened, the viewer must read the files afresh.
    afterChange();
    // The step set here tells the caller what follows: 5 when written, 1 or 2 to go back to that
    // page, 4 to go back to the check page, 0 to end the command.
    switch (result.error) {
    case AtlasBuildError::None:
        step = 5;
        return true;
    // No chart in the build sends the user back to step 2, where charts are checked.
    case AtlasBuildError::NoChart: {
        QApplication::beep();
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = kNoChart.in(language);
        request.helpTopic = helpTopic;
        m_services.messages.show(request);
        step = 2;
        return false;
    }
    // A name already taken sends the user back to step 1 to change it.
    case AtlasBuildError::NameTaken: {
        AtlasNameCheck check;
        check.problem = AtlasNameProblem::Taken;
        check.name = build.name;
        const AtlasNameMessage words = atlasNameMessage(check, language);
        MessageRequest request;
        request.title = words.title;
        request.text = words.text;
        request.helpTopic = helpTopic;
        QApplication::beep();
        m_services.messages.show(request);
        step = 1;
        return false;
    }
    // An existing folder also goes back to step 1, with the folder given as the detail.
    case AtlasBuildError::FolderExists:
        show(m_services, AtlasCommandMessage::FolderExists, language, helpTopic, result.detail);
        step = 1;
        return false;
    // Catalogue-full, program-ending and undone builds end the command (step 0).
    case AtlasBuildError::CatalogueFull:
        show(m_services, AtlasCommandMessage::CatalogueFull, language, helpTopic);
        step = 0;
        return false;
    case AtlasBuildError::CatalogueOverFull:
        show(m_services, AtlasCommandMessage::CatalogueOverFull, language, helpTopic,
             result.detail);
        step = 0;
        return false;
    case AtlasBuildError::ProgramEnding:
        tellProgramEnding(helpTopic); // nothing was written, and nothing more is asked
        step = 0;
        return false;
    case AtlasBuildError::RollbackFailed:
        show(m_services, AtlasCommandMessage::Undone, language, helpTopic, result.detail);
        step = 0;
        return false;
    // The message is followed by the file and the reason, and step 4 lets the user record again.
    case AtlasBuildError::WriteFailed: {
        // The file that could not be written and why, after the message of a failed copy.
        MessageRequest request =
            atlasCommandMessage(AtlasCommandMessage::CopyFailed, language, helpTopic);
        request.text = withUnwritableReason(language, request.text, result.cause, result.detail);
        QApplication::beep();
        m_services.messages.show(request);
        step = 4;
        return false;
    }
    default:
        show(m_services, AtlasCommandMessage::CopyFailed, language, helpTopic, result.detail);
        step = 4; // the user may mend the cause and record again, or cancel
        return false;
    }
}

// Shown with no beep, unlike the refusals above.
void AtlasWizard::tellProgramEnding(int helpTopic) {
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = programEndingText(m_state.language);
    request.helpTopic = helpTopic;
    m_services.messages.show(request);
}

void AtlasWizard::showWorkRefusal(const Status& refusal, int helpTopic) {
    const Language language = m_state.language;
    // A refusal caused by the program's end is told as such; a file in the way is named with
    // native separators; any other refusal is told as a failed copy.
    if (refusedAtTheEnd(refusal)) {
        tellProgramEnding(helpTopic);
    } else if (refusal.error() == ErrorCode::FileInTheWay) {
        show(m_services, AtlasCommandMessage::WorkInTheWay, language, helpTopic,
             QDir::toNativeSeparators(QString::fromStdString(refusal.detail())));
    } else {
        show(m_services, AtlasCommandMessage::CopyFailed, language, helpTopic);
    }
}

bool AtlasWizard::setAsideWorkInTheWay(const QString& root, const QStringList& chartNames,
                                       int helpTopic) {
    AtlasWorkSetAside aside;
    {
        const WaitCursor wait;
        aside = setAsideAtlasWorkInTheWay(root, chartNames);
    }
    // Files already set aside are reported even when the set-aside then failed.
    if (!aside.files.empty()) {
        show(m_services, AtlasCommandMessage::WorkSetAside, m_state.language, helpTopic,
             setAsideFilesText(aside.files, m_state.language));
    }
    if (!aside.status) {
        showWorkRefusal(aside.status, helpTopic);
        return false;
    }
    return true;
}

// Closes the stream atlas viewer so that, opened again, it reads the changed files, and refreshes
// the atlas menus.
void AtlasWizard::afterChange() {
    m_shell.windows().close(WindowId::StreamAtlasViewer);
    m_shell.refreshAtlasMenus();
}

// Returns true when the catalogue refuses and the refusal has been shown; adding is true only for
// a new atlas.
bool AtlasWizard::catalogueRefuses(const QString& root, int helpTopic, bool adding) {
    const auto refusal = atlasCatalogueRefusal(root, m_state.language, helpTopic, adding);
    if (refusal) {
        QApplication::beep();
        m_services.messages.show(*refusal);
    }
    return refusal.has_value();
}

bool AtlasWizard::newAtlas() {
    const Language language = m_state.language;
    // The root is held until the command ends, its pages closed.
    const WorkRoot work = usableRoot(kHelpTopicNewAtlas);
    const QString root = work.path;
    if (root.isEmpty() || catalogueRefuses(root, kHelpTopicNewAtlas, true)) {
        return false;
    }
    if (show(m_services, AtlasCommandMessage::NewAtlasNotice, language, kHelpTopicNewAtlas) !=
        MessageAnswer::Ok) {
        return false;
    }
    // No chart names are given for a new atlas.
    if (!setAsideWorkInTheWay(root, {}, kHelpTopicNewAtlasCopy)) {
        return false;
    }
    if (const Status started = startNewAtlasWork(root); !started) {
        showWorkRefusal(started, kHelpTopicNewAtlasCopy);
        return false;
    }
    AtlasWizardSession session;
    session.mode = AtlasWizardMode::New;
    session.root = root;
    // The port name of the previous new atlas is offered again.
    session.portName = m_lastPortName;
    bool written = false;
    // Each round shows the pages and then writes. A failed write sends the user back to the step
    // writeAtlas chose, for at most 1000 rounds.
    for (int round = 0; round < 1000; ++round) {
        if (runPages(session) != 5) {
            break;
        }
        // The reference port name read from the root wins over the session's when there is one.
        const auto port = readReferencePortConstants(root);
        const QString portName = port ? port->portName : session.portName;
        int step = 0;
        written = writeAtlas(wizardAtlasBuild(session.charts, root, session.atlasName, portName, {},
                                              language, ChartNamePad::Blank),
                             kHelpTopicNewAtlasCopy, step);
        if (written || step == 0) {
            break;
        }
        session.step = step;
    }
    // Kept for the next new atlas even when nothing was written.
    m_lastPortName = session.portName;
    // The work area is removed whatever the outcome.
    removeAtlasWork(root);
    return written;
}

bool AtlasWizard::editAtlas(const QString& name) {
    return runEdit(name, true);
}

bool AtlasWizard::listUnlistedAtlas(const QString& name) {
    return runEdit(name, false);
}

// The edit of a listed atlas, or (`listed` false) of an atlas folder the catalogue does not name,
// which the finish then adds to the catalogue: the user chooses its reference port at step 1.
bool AtlasWizard::runEdit(const QString& name, bool listed) {
    const Language language = m_state.language;
    // The root is held until the command ends, its pages closed.
    const WorkRoot work = usableRoot(kHelpTopicEditAtlas);
    const QString root = work.path;
    if (root.isEmpty() || catalogueRefuses(root, kHelpTopicEditAtlas, false)) {
        return false;
    }
    const QString atlasName = name.trimmed();
    // The catalogue entry with the trimmed name, if any; an unreadable catalogue leaves record
    // null.
    const auto catalogue = readAtlasCatalogue(root);
    const Outcome<QString> folder = atlasFolderPath(root, atlasName);
    const AtlasCatalogueEntry* record = nullptr;
    if (catalogue) {
        for (const AtlasCatalogueEntry& atlas : *catalogue) {
            if (atlas.name == atlasName) {
                record = &atlas;
                break;
            }
        }
    }
    // The unlisted case stops without a message when the name is in the catalogue now or is no
    // longer among the unlisted folders.
    if (!listed && (record != nullptr || !findUnlistedAtlases(root).contains(atlasName))) {
        return false; // listed meanwhile, or no longer a whole atlas
    }
    std::optional<std::vector<ChartCatalogueEntry>> charts;
    // The charts are read only for a listed entry found or an unlisted folder, and only when its
    // folder path resolves to a directory; otherwise charts stays empty and the atlas is reported
    // corrupt.
    if ((record != nullptr || !listed) && folder && QFileInfo(*folder).isDir()) {
        const WaitCursor wait;
        if (auto read = readChartCatalogue(*folder)) {
            charts = std::move(read).value();
        }
    }
    if (!charts) {
        show(m_services, AtlasCommandMessage::CorruptAtlas, language, kHelpTopicEditAtlas);
        return false;
    }
    // An old atlas must be converted first. Any offer not refused may have changed files, so the
    // viewer is closed; only a conversion lets the edit go on.
    if (isOldAtlas(*charts)) {
        const AtlasConversionOffer offer =
            offerAtlasConversion(m_state, m_services, *folder, atlasName, m_shell.owner());
        if (offer != AtlasConversionOffer::Refused) {
            afterChange();
        }
        if (offer != AtlasConversionOffer::Converted) {
            show(m_services, AtlasCommandMessage::CorruptAtlas, language, kHelpTopicEditAtlas);
            return false;
        }
    }
    // The edit notice is shown only for a listed atlas.
    if (listed && show(m_services, AtlasCommandMessage::EditNotice, language,
                       kHelpTopicEditAtlas) != MessageAnswer::Ok) {
        return false;
    }
    // The names the edit gives its copies, as the catalogue holds them now (after a conversion).
    QStringList chartNames;
    // An unreadable catalogue here gives an empty list of names.
    if (const auto current = readChartCatalogue(*folder)) {
        for (const ChartCatalogueEntry& chart : *current) {
            chartNames << chart.fileName;
        }
    }
    if (!setAsideWorkInTheWay(root, chartNames, kHelpTopicEditAtlas)) {
        return false;
    }
    Status started = success();
    {
        const WaitCursor wait;
        started = startAtlasEditWork(root, atlasName, m_copy);
    }
    if (!started) {
        showWorkRefusal(started, kHelpTopicEditAtlas);
        return false;
    }
    AtlasWizardSession session;
    session.mode = AtlasWizardMode::Edit;
    session.root = root;
    session.atlasName = atlasName;
    // formerName keeps the name the edit started from, while step 1 may change atlasName.
    session.formerName = atlasName;
    // An unlisted atlas starts with no reference port name.
    session.portName = record != nullptr ? record->referencePortName : QString();
    bool written = false;
    // If the charts cannot be loaded no page is shown, but the work area is still removed below.
    if (!session.loadCharts()) {
        show(m_services, AtlasCommandMessage::CopyFailed, language, kHelpTopicEditAtlas);
    } else {
        for (int round = 0; round < 1000; ++round) {
            if (runPages(session) != 5) {
                break;
            }
            const auto port = readReferencePortConstants(root);
            const QString portName = port ? port->portName : session.portName;
            int step = 0;
            AtlasBuild build = wizardAtlasBuild(session.charts, root, session.atlasName, portName,
                                                session.formerName, language, ChartNamePad::Zero);
            // Tells the build whether the atlas it replaces is in the catalogue.
            build.replacedIsListed = listed;
            written = writeAtlas(std::move(build), kHelpTopicEditAtlas, step);
            if (written || step == 0) {
                break;
            }
            session.step = step;
        }
    }
    removeAtlasWork(root);
    return written;
}

bool AtlasWizard::importAtlas() {
    const Language language = m_state.language;
    // The root is held until the command ends, its pages closed.
    const WorkRoot work = usableRoot(kHelpTopicAtlasImport);
    const QString root = work.path;
    if (root.isEmpty() || catalogueRefuses(root, kHelpTopicAtlasImport, false)) {
        return false;
    }
    AtlasImportWindow window(m_state, m_services, root, m_shell.owner());
    m_services.run(window);
    if (!window.confirmed()) {
        return false;
    }
    // A single write: the step writeAtlas sets is not used, so any failure ends the import after
    // its message.
    int step = 0;
    const bool written = writeAtlas(importBuild(window.analysis(), root, window.replacedName()),
                                    kHelpTopicAtlasImport, step);
    (void)language;
    return written;
}

AtlasWizard& installAtlasWizard(WindowShell& shell, AppState& state,
                                const WindowServices& services) {
    // Parented to the shell, which deletes it; the commands capture the raw pointer, which stays
    // valid while the shell lives.
    auto* wizard = new AtlasWizard(shell, state, services, &shell);
    shell.setCommand(CommandId::NewStreamAtlas, [wizard] { wizard->newAtlas(); });
    // The edit command passes the chosen menu entry's caption as the atlas name and ignores its
    // index.
    shell.setArrayCommand(CommandId::EditStreamAtlas,
                          [wizard](int, const QString& caption) { wizard->editAtlas(caption); });
    shell.setCommand(CommandId::ImportStreamAtlas, [wizard] { wizard->importAtlas(); });
    return *wizard;
}

} // namespace zephrune
