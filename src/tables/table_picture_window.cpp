/*
 * Writes the active port's monthly tide tables into a chosen folder as JPEG pictures, one per
 * month, for up to twelve consecutive months. The constructor builds the controls, wires them and
 * takes the port and zone from the program through `m_follower` before `loadFromState` picks the
 * start month and a target folder. `MonthRange` signals write the chosen start and count into the
 * shared `m_run`. `writePictures` checks the folder, then calls `writeMonth` once per month, which
 * composes the page, draws it into the reused `m_pagePicture` and hands it to a
 * `ConversionWindow`. Each month written is stored in the preferences, which the viewer window
 * reads to select its table.
 */
#include "tables/table_picture_window.h"

#include "data/app_state.h"
#include "data/change_journal.h"
#include "data/save_file.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "engine/tide_table_month.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "tables/annual_print_choice.h"
#include "tables/conversion_window.h"
#include "tables/tide_table_page.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/folder_chooser.h"
#include "ui/month_range.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStandardPaths>

#include <algorithm>

namespace zephrune {

namespace {

// The dialog's fixed size in twips, turned into pixels through `twipsRect` in `buildUi`.
constexpr int kWidthTwips = 10035;
constexpr int kHeightTwips = 4100;
// Limit on the folder path, checked in `setFolder` against the UTF-8 length of the cleaned path.
constexpr int kPathField = 255;

// Each pair holds a French text then an English one; `in(language)` picks the one shown.
constexpr TextPair kTitle = {" Impression des tables de marée mensuelles dans un fichier",
                             " Printing monthly tide tables to a file"};
constexpr TextPair kWrite = {"&Exécuter", "&Ok"};
constexpr TextPair kCancel = {"&Annuler", "&Cancel"};
constexpr TextPair kNewFolder = {"&Nouveau dossier", "&New folder"};
constexpr TextPair kChooseFolder = {"&Choisir le dossier...", "Choose the &folder..."};
constexpr TextPair kHelp = {"Ai&de", "&Help"};
constexpr TextPair kCountCaption = {"Durée du calcul :", "Calculation duration :"};
constexpr TextPair kStartCaption = {"Début des calculs :", "Start date :"};
constexpr TextPair kFolderCaption = {"Dossier de destination", "Destination folder"};
constexpr TextPair kPathCaption = {"Chemin d'accès", "Destination pathway"};
constexpr TextPair kFolderName = {"Tables de marée", "Tide Tables"};

constexpr TextPair kTipYearBox = {"Sélectionnez ici l'année de début des calculs",
                                  "Select here the start year for calculation"};
constexpr TextPair kTipMonthBox = {"Sélectionnez ici le mois de début des calculs",
                                   "Select here the start month for calculation"};
constexpr TextPair kTipWrite = {
    "Calculer et enregistrer l'annuaire des marées pour la période sélectionnée",
    "Click here to compute the tide table"};
constexpr TextPair kTipCancel = {"Revenir à l'écran principal",
                                 "Cancel calculation and close the window"};
constexpr TextPair kTipNewFolder = {"Créer un dossier de sauvegarde de l'annuaire des marées",
                                    "Create the folder where tide tables are stored"};
constexpr TextPair kTipChooseFolder = {
    "Sélectionnez le dossier où sera sauvegardé l'annuaire des marées",
    "Select the folder where tide tables are stored"};
constexpr TextPair kTipRunFrame = {"Sélectionnez ici la durée des calculs exprimée en mois civils",
                                   "Select here the calculation duration expressed in months"};
constexpr TextPair kTipCount = {"Durée du calcul en mois",
                                "Calculation duration expressed in months"};
constexpr TextPair kTipPath = {"Chemin d'accès aux tables de marée",
                               "Pathway to the folder where tide tables are stored"};
constexpr TextPair kTipPort = {"Port où seront effectués les calculs", "Station selected"};
constexpr TextPair kTipZone = {"Fuseau horaire", "Timezone"};

constexpr TextPair kPathError = {"Erreur dans la définition du chemin d'accès !",
                                 "Path/File access error !"};
constexpr TextPair kBadFolder = {
    "Le dossier où sont stockées les tables de marée doit s'appeler 'Tables de marée' ou 'Tide "
    "Tables'.\n\nVeuillez spécifier un chemin d'accès valide ou créer un dossier de sauvegarde "
    "en cliquant sur 'Nouveau dossier'.",
    "The folder that stores tide tables must be called 'Tide Tables' or 'Tables de "
    "marée'.\n\nPlease specify a valid path or create a folder by clicking on 'New Folder'."};
// `%1` is filled with `m_folder` when `writeMonth` builds its failure text.
constexpr TextPair kWriteFailed = {
    "Vérifiez que %1 n'est pas plein ou protégé en écriture.\n\nL'enregistrement de la table de "
    "marées n'a pas été réalisé.",
    "Make sure that %1 is not full or write-protected.\n\nWriting of the tide table failed."};
constexpr TextPair kProgramFolder = {
    "Il n'est pas possible d'enregistrer ces données dans le dossier d'installation du "
    "logiciel.\n\nVeuillez spécifier un chemin d'accès valide.",
    "It is not possible to store this data in the folder where the software is "
    "installed.\n\nPlease specify a valid path."};
// `%1` is filled with the cleaned path that `setFolder` found not to be a folder.
constexpr TextPair kCannotOpen = {"Vérifiez que %1 n'est pas protégé en écriture.",
                                  "Make sure that %1 is not full or write-protected ."};
constexpr TextPair kPathTooLong = {
    "Le chemin d'accès de ce dossier dépasse 255 caractères.\n\nVeuillez choisir un dossier de "
    "chemin plus court.",
    "The pathway of this folder is longer than 255 characters.\n\nPlease choose a folder with a "
    "shorter pathway."};
// `writePictures` compares the failure text with this one, in the same language, to decide whether
// to emit `calculationFailed`.
constexpr TextPair kNoTides = {
    "Le dernier jour du mois n'a ni pleine ni basse mer : la table de marée n'a pas été "
    "enregistrée.",
    "The last day of the month has no high or low water: the tide table was not written."};

// The folder proposed for the tables when the one stored cannot take them (the data folder, the
// first start's): the folder of the tables' name, in the language, in the user's documents
// (made at the first writing).
QString proposedTablesFolder(Language language) {
    // An empty result means the platform has no documents folder, so the home folder takes its
    // place.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return QDir(documents).filePath(kFolderName.in(language));
}

} // namespace

// The order matters. `m_helpKey` must exist before `connectSignals` wires the help button. The
// widgets must exist before `retranslate` labels them. `m_shown` must be filled by `follow` before
// `loadFromState` reads its zone.
TablePictureWindow::TablePictureWindow(AppState& state, AnnualPrintState& run,
                                       WindowServices services, QWidget* parent)
    : QDialog(parent), m_state(state), m_run(run), m_services(std::move(services)),
      m_follower(state, *this, &TablePictureWindow::followProgram) {
    setObjectName(QStringLiteral("ImpressionFichierAnnuaire"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    buildUi();
    connectSignals();
    retranslate();
    m_follower.follow();
    loadFromState();
}

TablePictureWindow::~TablePictureWindow() = default;

void TablePictureWindow::buildUi() {
    // The size is fixed, so the twips layout below never has to stretch.
    setFixedSize(twipsRect(0, 0, kWidthTwips, kHeightTwips).size());
    m_runFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 4700, 3000));
    // Two lines for the longest port names.
    m_portLabel = addLabel(m_runFrame, QStringLiteral("Label9"), twipsRect(120, 100, 4460, 540),
                           windowFont(9.75, true), Qt::AlignCenter);
    m_portLabel->setWordWrap(true);
    m_zoneLabel = addLabel(m_runFrame, QStringLiteral("Label10"), twipsRect(120, 700, 4460, 285),
                           windowFont(8.25, true), Qt::AlignCenter);
    m_startCaptionLabel =
        addLabel(m_runFrame, QStringLiteral("Label3"), twipsRect(120, 1060, 4460, 255));
    // `MonthRange` owns the start-year and start-month lists and the month count, placed inside
    // the run frame; its signals, wired in `connectSignals`, are the only way the choices reach
    // `m_run`.
    m_range = new MonthRange(m_state, this);
    m_range->addStartLists(m_runFrame, twipsRect(120, 1340, 2200, 315),
                           twipsRect(2400, 1340, 2180, 315));
    m_countCaptionLabel =
        addLabel(m_runFrame, QStringLiteral("Label1"), twipsRect(120, 1780, 2600, 255));
    m_range->addCount(m_runFrame, twipsRect(2800, 1780, 1780, 255),
                      twipsRect(120, 2100, 4460, 255));
    m_progressLabel =
        addLabel(m_runFrame, QStringLiteral("Label5"), twipsRect(120, 2500, 4460, 255));
    // Shown only while `writeMonth` is naming the month being written, and hidden again when the
    // run ends or fails.
    m_progressLabel->hide();

    m_folderCaptionLabel =
        addLabel(this, QStringLiteral("Label6"), twipsRect(5000, 120, 4900, 255));
    m_chooseFolderButton =
        addCommand(this, QStringLiteral("Dir1"), twipsRect(5000, 420, 4900, 375));
    m_pathCaptionLabel = addLabel(this, QStringLiteral("Label8"), twipsRect(5000, 960, 4900, 255));
    m_pathLabel = addLabel(this, QStringLiteral("Label7"), twipsRect(5000, 1260, 4900, 855));
    m_pathLabel->setWordWrap(true);
    m_pathLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_writeButton = addCommand(this, QStringLiteral("Command1"), twipsRect(120, 3360, 2300, 495));
    m_cancelButton = addCommand(this, QStringLiteral("Command2"), twipsRect(2580, 3360, 2300, 495));
    m_newFolderButton =
        addCommand(this, QStringLiteral("Command3"), twipsRect(5040, 3360, 2300, 495));
    m_helpButton =
        addCommand(this, QStringLiteral("CommandHelp"), twipsRect(7500, 3360, 2400, 495));
}

void TablePictureWindow::connectSignals() {
    // The start is always the first day of the chosen month, so a run begins on a month boundary
    // whatever day was current.
    connect(m_range, &MonthRange::startChosen, this,
            [this](int year, int month) { m_run.startDay = firstDayOfMonth(year, month); });
    connect(m_range, &MonthRange::countChosen, this,
            [this](int count) { m_run.monthCount = count; });
    connect(m_writeButton, &QPushButton::clicked, this, &TablePictureWindow::writePictures);
    // Cancel keeps whatever start and count were already written into `m_run` by the range's
    // signals.
    connect(m_cancelButton, &QPushButton::clicked, this, &TablePictureWindow::reject);
    connect(m_newFolderButton, &QPushButton::clicked, this,
            &TablePictureWindow::createTablesFolder);
    connect(m_chooseFolderButton, &QPushButton::clicked, this, &TablePictureWindow::chooseFolder);
    connect(m_helpButton, &QPushButton::clicked, m_helpKey, &HelpKey::trigger);
}

void TablePictureWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(kTitle.in(language));
    m_writeButton->setText(kWrite.in(language));
    m_cancelButton->setText(kCancel.in(language));
    m_newFolderButton->setText(kNewFolder.in(language));
    m_chooseFolderButton->setText(kChooseFolder.in(language));
    m_helpButton->setText(kHelp.in(language));
    m_countCaptionLabel->setText(kCountCaption.in(language));
    m_startCaptionLabel->setText(kStartCaption.in(language));
    m_folderCaptionLabel->setText(kFolderCaption.in(language));
    m_pathCaptionLabel->setText(kPathCaption.in(language));
    m_range->retranslate();
    // Tooltips follow the preference: `ToolTipSetter` receives the on/off flag along with the
    // language.
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_range->yearBox(), kTipYearBox);
    tip(m_range->monthBox(), kTipMonthBox);
    tip(m_writeButton, kTipWrite);
    tip(m_cancelButton, kTipCancel);
    tip(m_newFolderButton, kTipNewFolder);
    tip(m_chooseFolderButton, kTipChooseFolder);
    tip(m_runFrame, kTipRunFrame);
    tip(m_countCaptionLabel, kTipCount);
    tip(m_range->countLabel(), kTipCount);
    tip(m_pathLabel, kTipPath);
    tip(m_portLabel, kTipPort);
    tip(m_zoneLabel, kTipZone);
    // Colours are reapplied with the texts, so one call after a language or look change refreshes
    // both.
    applyColours();
}

void TablePictureWindow::applyColours() {
    const ColourTable& c = m_state.colours;
    paintDialog(this, c);
    // The two lists and the three text labels are painted as fields, apart from the dialog's own
    // background.
    for (QWidget* w :
         {static_cast<QWidget*>(m_range->yearBox()), static_cast<QWidget*>(m_range->monthBox()),
          static_cast<QWidget*>(m_pathLabel), static_cast<QWidget*>(m_portLabel),
          static_cast<QWidget*>(m_zoneLabel)}) {
        paintControl(w, toQColor(c[ColourEntry::FieldBackground]), toQColor(c[ColourEntry::Text]));
    }
}

void TablePictureWindow::loadFromState() {
    WaitCursor wait;
    // The first day of the current month of the display zone.
    m_run.startDay = firstDayOfMonthNow(m_services.clock, m_shown.zone());
    // Each load resets the run to one month starting in the current month, whatever an earlier
    // showing chose.
    m_run.monthCount = 1;
    const QString stored = QString::fromStdString(m_state.preferences.tideTablesPath).trimmed();
    // The stored path is used only when it names an existing folder; a blank or vanished path
    // falls back to the data folder.
    m_folder = !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : m_state.paths.dataFolder;
    // A folder that neither takes the tables nor may hold a new tables folder (the data folder)
    // is not proposed.
    if (!isTideTablesFolder(m_folder) && isSameOrInsideFolder(m_folder, m_state.paths.dataFolder)) {
        // This folder may not exist yet; `writePictures` makes it before the first month is
        // written.
        m_folder = proposedTablesFolder(m_state.language);
    }
    m_pathLabel->setText(m_folder);
}

void TablePictureWindow::activate() {
    retranslate();
    m_follower.follow();
    // The lists show the start held in `m_run`, converted from its day number back to a year and a
    // month.
    const CalendarState start = JulianDayToDate(m_run.startDay);
    m_range->showRange(start.DateYear, start.DateMonth, m_run.monthCount);
}

void TablePictureWindow::followProgram(const FollowStep& step) {
    // `m_writing` is set for the whole of `writePictures`, so the labels and `m_shown` stay as
    // they were when the run began.
    if (m_writing) {
        return;
    }
    m_shown.follow(step);
    setFittedParagraph(m_portLabel, annualPortLabel(m_shown, m_state));
    m_zoneLabel->setText(annualZoneLabel(m_shown.zone(), m_state.language));
}

void TablePictureWindow::tell(const QString& text, int icon) {
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = text;
    // Zero asks for the critical icon; any other value gives the exclamation icon.
    request.icon = icon == 0 ? MessageIcon::Critical : MessageIcon::Exclamation;
    request.helpTopic = kHelpTopic;
    m_services.messages.show(request);
}

bool TablePictureWindow::setFolder(const QString& path) {
    // The path is normalised first, so the checks below and the stored value use one form: for
    // example, "a/b/../c/" becomes "a/c".
    const QString clean = QDir::cleanPath(path);
    // Length is measured in UTF-8 bytes, so a path with accented names reaches the limit in fewer
    // characters.
    if (clean.toUtf8().size() > kPathField) {
        QApplication::beep();
        tell(kPathError.in(m_state.language) + QStringLiteral("\n\n") +
                 kPathTooLong.in(m_state.language),
             0);
        return false;
    }
    if (!QFileInfo(clean).isDir()) {
        QApplication::beep();
        tell(kPathError.in(m_state.language) + QStringLiteral("\n\n") +
                 kCannotOpen.in(m_state.language).arg(clean),
             0);
        return false;
    }
    // `m_folder` and the label change only after both checks pass; on failure the previous folder
    // stays.
    m_folder = clean;
    m_pathLabel->setText(m_folder);
    return true;
}

void TablePictureWindow::chooseFolder() {
    const QString chosen =
        zephrune::chooseFolder(m_services, this, kFolderCaption.in(m_state.language), m_folder,
                               m_state.preferences.nightVision());
    // An empty result means the chooser was cancelled, so the folder is left unchanged.
    if (!chosen.isEmpty()) {
        setFolder(chosen);
    }
}

void TablePictureWindow::createTablesFolder() {
    const Language language = m_state.language;
    // Refused in the data folder or any folder inside it.
    if (isSameOrInsideFolder(m_folder, m_state.paths.dataFolder)) {
        QApplication::beep();
        tell(kPathError.in(language) + QStringLiteral("\n\n") + kProgramFolder.in(language), 0);
        return;
    }
    const QString target = QDir(m_folder).filePath(kFolderName.in(language));
    // A failed `makeFolderPath` stops here only when program steps are being refused. Otherwise
    // `setFolder` decides, refusing the target if it still is not a folder.
    if (!makeFolderPath(target) && stepsRefusedNow()) {
        QApplication::beep();
        tell(programEndingText(language), 1);
        return;
    }
    if (!setFolder(target)) {
        return;
    }
    // The new folder is stored at once, with the separate drive field cleared, and saved, so it is
    // kept even if no table is written.
    m_state.preferences.tideTablesDrive.clear();
    m_state.preferences.tideTablesPath = m_folder.toStdString();
    saveSettingsOrTell(m_state, m_services.messages);
}

QImage TablePictureWindow::renderPicture(const TideTablePage& page) {
    QImage image;
    renderPicture(page, image);
    return image;
}

void TablePictureWindow::renderPicture(const TideTablePage& page, QImage& picture) {
    // Ceiling division turns twips into whole pixels so no edge is cut: for example, 10,300 twips
    // at 15 twips a pixel gives (10300 + 14) / 15 = 687 pixels.
    const QSize size((kTablePictureWidth + kTwipsPerPixel - 1) / kTwipsPerPixel,
                     (kTablePictureHeight + kTwipsPerPixel - 1) / kTwipsPerPixel);
    // The image is reallocated only when its size or format differs, so a run of months reuses one
    // buffer.
    if (picture.size() != size || picture.format() != QImage::Format_RGB32) {
        picture = QImage(size, QImage::Format_RGB32);
    }
    picture.setDotsPerMeterX(3780); // 96 dpi
    picture.setDotsPerMeterY(3780);
    // The page is cleared to white before each drawing, so nothing of the previous month shows
    // through.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    page.paint(painter);
    painter.end();
}

// One month: the page drawn in memory, converted into its JPEG (written whole under a temporary
// name, then renamed into place), the name kept. No other file is written in the folder, so a run
// stopped at any point leaves whole tables only. False with `failure` set to what to tell;
// nothing is stored for a month that was not written.
bool TablePictureWindow::writeMonth(const ShownInputs& shown, double pageStart, QString* failure) {
    const Language language = m_state.language;
    // The generic failure text is built up front because two different failures below use it.
    const QString writeFailed =
        kPathError.in(language) + QStringLiteral("\n\n") + kWriteFailed.in(language).arg(m_folder);
    TideTablePageTexts texts;
    texts.language = language;
    texts.weekdayLanguage = language;
    texts.fourDigitYear = true;
    // The page is laid out for a picture with four-digit years; a failed composition is reported
    // as a write failure.
    auto composed =
        TideTablePage::compose(m_state, shown, pageStart, TideTablePageLayout::forPicture(), texts);
    if (!composed) {
        *failure = writeFailed;
        return false;
    }
    const TideTablePage& page = *composed.value();
    // The month is refused before anything is drawn or written, so no file exists for a month
    // whose last day has no tides.
    if (!page.lastDayHasTides()) {
        *failure = kNoTides.in(language);
        return false;
    }
    m_progressLabel->show();
    // The label names the month being written, for example its month name followed by its year,
    // while the conversion runs.
    m_progressLabel->setText(QString::fromStdString(TableMonthName(page.month().month, language)) +
                             QLatin1Char(' ') +
                             QString::fromStdString(YearText(page.month().year, language)));
    const QString base = page.fileBaseName();
    const QString jpeg = QDir(m_folder).filePath(base + QStringLiteral(".jpg"));
    renderPicture(page, m_pagePicture);
    // The conversion window runs through `m_services.run` and writes the JPEG; `converted()`
    // afterwards tells whether the file is in place.
    ConversionWindow conversion(m_pagePicture, jpeg, this);
    m_services.run(conversion);
    if (!conversion.converted()) {
        // Its write refused at the program's end, or the conversion's window itself (it shows
        // nothing once the end was asked, so converts nothing).
        *failure = stepsRefusedNow()
                       ? programEndingText(language)
                       : withUnwritableReason(language, conversion.writeStatus(), writeFailed);
        return false;
    }
    // The folder and file name are saved after every month, so the viewer selects the last table
    // that really was written, even if a later month fails.
    m_state.preferences.tideTablesDrive.clear();
    m_state.preferences.tideTablesPath = m_folder.toStdString();
    m_state.preferences.tideTableFileName = (base + QStringLiteral(".jpg")).toStdString();
    saveSettingsOrTell(m_state, m_services.messages);
    return true;
}

void TablePictureWindow::writePictures() {
    const Language language = m_state.language;
    // The folder's name is checked before any work, and focus goes to the folder chooser so the
    // user can pick another.
    if (!isTideTablesFolder(m_folder)) {
        QApplication::beep();
        tell(kPathError.in(language) + QStringLiteral("\n\n") + kBadFolder.in(language), 0);
        m_chooseFolderButton->setFocus();
        return;
    }
    WaitCursor wait;
    // The window follows nothing until the run ends.
    const QScopedValueRollback<bool> running(m_writing, true);
    // A reference is enough here because `followProgram` does nothing while `m_writing` is set, so
    // `m_shown` cannot change during the run.
    const ShownInputs& shown = m_shown;
    makeFolderPath(m_folder); // the folder proposed is made at the first writing
    // What an earlier run stopped just before a table took its place left is removed first.
    removeInterruptedSaves(m_folder, [](const QString& name) { return isTablePictureName(name); });
    // The run starts at midnight of the chosen first day.
    double pageStart = midnightOf(m_run.startDay);
    // The months asked for that lie within the calendar: none after December 4700.
    const CalendarState first = JulianDayToDate(pageStart);
    // The count is clamped to 1–12 first: a stored 0 gives one month and 20 gives twelve, then the
    // calendar's end may cut it further.
    const int count =
        MonthsWithinCalendar(first.DateYear, first.DateMonth, std::clamp(m_run.monthCount, 1, 12));
    for (int n = 1; n <= count; ++n) {
        QString failure;
        // The run stops at the first month that fails; months already written stay in the folder
        // and in the preferences.
        if (!writeMonth(shown, pageStart, &failure)) {
            m_progressLabel->hide();
            QApplication::beep();
            tell(failure, 1);
            if (failure == kNoTides.in(language)) {
                emit calculationFailed();
            }
            // The dialog closes after a failure too, since the message has already been shown.
            accept();
            return;
        }
        const CalendarState date = JulianDayToDate(pageStart);
        // Moves to the first day of the next month. For example, a three-month run from December
        // 2024 writes December, January 2025 and February 2025.
        pageStart = date.DateMonth == 12 ? firstDayOfMonth(date.DateYear + 1, 1)
                                         : firstDayOfMonth(date.DateYear, date.DateMonth + 1);
    }
    m_progressLabel->hide();
    accept();
}

} // namespace zephrune
