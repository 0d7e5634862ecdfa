/*
 * Lists the tide-table pictures found in a tide-tables folder, shows the chosen one, copies it to
 * the clipboard and deletes tables by a chosen scope. `activate` applies the texts and colours and
 * calls `listTables`, which cleans the folder, may offer a conversion of old bitmaps, fills the
 * combo box from `m_listing` and calls `showLine`. `showLine` reads the chosen file into
 * `m_picture`, or records why it could not, and stores it in the preferences. `showPage` then
 * draws the part under the scroll bar, or the unreadable-table text. `m_listing`, `m_shown`,
 * `m_picture`, `m_readError` and `m_invalidFolder` are shared by all these steps. `chooseFolder`
 * and `deleteTables` both end by listing again.
 */
#include "tables/table_viewer_window.h"

#include "data/app_state.h"
#include "data/change_journal.h"
#include "data/save_file.h"
#include "engine/tide_table_month.h"
#include "platform/clipboard_service.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "tables/folder_conversion_window.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/folder_chooser.h"
#include "ui/picture_file.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace zephrune {

namespace {
namespace table_viewer_window {

// `%1` is the table's file name without padding blanks, filled in by `unreadableText`.
constexpr TextPair kDamagedTable = {
    "Cette table ne peut pas être lue : son fichier « %1 » est endommagé ou incomplet (une copie "
    "interrompue ?). Elle n'est ni affichée ni copiée.",
    "This tide table cannot be read: its file \"%1\" is damaged or incomplete (an interrupted "
    "copy?). It is neither shown nor copied."};
constexpr TextPair kUnreadableTable = {
    "Cette table ne peut pas être lue : son fichier « %1 » ne peut pas être ouvert.",
    "This tide table cannot be read: its file \"%1\" cannot be opened."};

// The window and the page view sizes, in twips.
constexpr int kWidthTwips = 10800;
constexpr int kHeightTwips = 8100;
constexpr int kViewWidth = 10300;
constexpr int kViewHeight = 4000;

constexpr TextPair kTitle = {"lecture des tables de marée", "Viewing tide tables"};
constexpr TextPair kDelete = {"&Effacer", "&Delete"};
constexpr TextPair kCopy = {"&Copier la table dans le presse papier",
                            "&Copy the tide table to clipboard"};
constexpr TextPair kReduce = {"&Réduire la fenêtre", "&Reduce the window"};
constexpr TextPair kChooseFolder = {"C&hoisir le dossier...", "Choose the &folder..."};
constexpr TextPair kHelp = {"A&ide", "&Help"};
constexpr TextPair kTablesCaption = {
    "Tables mensuelles de marée présentes dans le dossier spécifié",
    "Monthly tide tables found in the specified folder"};
constexpr TextPair kPathCaption = {"Chemin d'accès :", "Pathway :"};
constexpr TextPair kDeletionCaption = {"Effacement des tables de marée :",
                                       "Deleting tide tables :"};
// The options' order is the deletion scope: the i-th option is scope i + 1, the number stored in
// the preferences and cast to `TableDeletionScope` in `deleteTables`.
constexpr TextPair kScopeOptions[5] = {
    {"Cette &Table de marée", "This table &Only"},
    {"Les tables établies pour ce &Port", "All the tide tables crafted for this &Location"},
    {"Les tables établies pour cette &Année", "All the tide tables crafted for this &Year"},
    {"Les tables établies pour ce &Mois", "All the tide tables crafted for this &Month"},
    {"Toutes les tables de marée présentes dans ce &Dossier",
     "&All the tide tables found in this folder"}};
constexpr TextPair kTipScopeOptions[5] = {
    {"Réduire l'effacement à la table de marée affichée", "Erase only the displayed tide table"},
    {"Effacer toutes les tables de marée calculées pour ce port",
     "Erase all the tide tables crafted for this Location"},
    {"Effacer toutes les tables de marée calculées pour cette année",
     "Erase all the tide tables crafted for this year"},
    {"Effacer toutes les tables de marée calculées pour ce mois",
     "Erase all the tide tables crafted for this month"},
    {"Toutes les tables de marée contenues dans le dossier courant seront effacées",
     "Erase all the tide tables found in the current folder"}};
constexpr TextPair kTipTableBox = {"Sélectionnez ici la table de marée dans le dossier courant",
                                   "Select here the tide table in the current folder"};
constexpr TextPair kTipDelete = {"Procéder à l'effacement des tables", "Erase tide tables"};
constexpr TextPair kTipCopy = {
    "Copier la table de marée affichée dans le presse-papiers de Windows",
    "Copy the displayed tide table to the Windows clipboard"};
constexpr TextPair kTipReduce = {"Revenir à la fenêtre précédente", "Minimize the window"};
constexpr TextPair kTipChooseFolder = {"Chemin d'accès au dossier regroupant les tables de marée",
                                       "Pathway to the folder containing tide tables"};
// The single line the combo box holds when the folder is not a tide-tables folder.
constexpr TextPair kInvalidFolder = {"DOSSIER SELECTIONNE INVALIDE", "INVALID FOLDER SELECTED"};
constexpr TextPair kFinal = {" Cette suppression sera définitive.\n\nVoulez-vous poursuivre "
                             "l'opération?",
                             " This operation is final and cannot be undone.\n\nDo you want to "
                             "continue the operation?"};
constexpr TextPair kDeleteTable = {
    "Vous êtes sur le point de supprimer la table de marée affichée.",
    "You are about to delete the displayed tide table."};
constexpr TextPair kDeletePort = {
    "Vous êtes sur le point de supprimer toutes les tables de marée calculées pour %1.",
    "You are about to delete all the tide tables crafted for %1."};
constexpr TextPair kDeleteYear = {"Vous êtes sur le point de supprimer toutes les tables de "
                                  "marée calculées pour l'an de grâce %1.",
                                  "You are about to delete all the tide tables crafted for the "
                                  "year %1."};
// `%1` is the month's text and `%2` the year, both taken from the shown table's name.
constexpr TextPair kDeleteMonth = {
    "Vous êtes sur le point de supprimer toutes les tables de marée calculées pour %1 %2.",
    "You are about to delete all the tide tables crafted for %1 %2."};
constexpr TextPair kDeleteFolder = {
    "Vous êtes sur le point de supprimer toutes les tables de marée présentes dans le dossier "
    "courant.",
    "You are about to delete all tide tables present in the current folder."};
constexpr TextPair kDeleteFailed = {
    "L'effacement a échoué.\n\nVérifiez que %1 soit correctement connecté et ne soit pas protégé "
    "en écriture.",
    "Erasing failed.\n\nVerify that  %1 is properly connected and is not write-protected."};
// Used only for French questions in `deleteTables`, in place of the month name from
// `TableMonthName`.
constexpr const char* kFrenchMonthTexts[12] = {
    "le mois de janvier",   "le mois de février", "le mois de mars",     "le mois d'avril",
    "le mois de mai",       "le mois de juin",    "le mois de juillet",  "le mois d'août",
    "le mois de septembre", "le mois de octobre", "le mois de novembre", "le mois de décembre"};

// `path` as the page's label shows it, the text wrapping only after a "/": each folder's name
// and the file's name that fits on a line of `width` pixels in `metrics` is held in one piece (its
// blanks no-break, a word joiner after each of its characters); a name longer than a line keeps
// its own breaks, so the path is always shown whole.
QString unbrokenPath(const QString& path, const QFontMetrics& metrics, int width) {
    constexpr QChar kNoBreakSpace(0x00A0);
    constexpr QChar kWordJoiner(0x2060);
    QString shown;
    const QStringList names = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        // The width test includes the trailing "/", since the separator sits on the same line as
        // the name.
        if (metrics.horizontalAdvance(name + QLatin1Char('/')) > width) {
            shown += name;
        } else {
            // In a name that fits, each blank becomes a no-break space and a word joiner follows
            // each character. Line breaking can then happen only after a "/".
            for (const QChar c : name) {
                shown += c == QLatin1Char(' ') ? kNoBreakSpace : c;
                shown += kWordJoiner;
            }
        }
        // The separators are put back between names only, so a path without a final "/" keeps
        // none.
        if (i + 1 < names.size()) {
            shown += QLatin1Char('/');
        }
    }
    return shown;
}

} // namespace table_viewer_window
} // namespace

TableViewerWindow::TableViewerWindow(AppState& state, WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)) {
    setObjectName(QStringLiteral("LectureFichierTable"));
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    buildUi();
    connectSignals();
    retranslate();
}

TableViewerWindow::~TableViewerWindow() = default;

void TableViewerWindow::buildUi() {
    setFixedSize(
        twipsRect(0, 0, table_viewer_window::kWidthTwips, table_viewer_window::kHeightTwips)
            .size());
    // The window has a fixed size, so maximizing is disabled.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false); // a window of fixed size
    m_pagePicture = addLabel(
        this, QStringLiteral("Picture1"),
        twipsRect(120, 120, table_viewer_window::kViewWidth, table_viewer_window::kViewHeight));
    m_pagePicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pagePicture->setWordWrap(true); // what is said of a table that cannot be read
    m_pagePicture->setMargin(12);
    m_pagePicture->setAttribute(Qt::WA_TransparentForMouseEvents); // it takes no clicks
    m_pageBar =
        addScrollBar(this, QStringLiteral("VScroll1"),
                     twipsRect(10440, 120, 255, table_viewer_window::kViewHeight), Qt::Vertical);
    // The scroll range and steps are in twips; `showPage` converts the scroll value into pixel
    // rows.
    m_pageBar->setRange(0, kScrollRange);
    m_pageBar->setSingleStep(kScrollStep);
    m_pageBar->setPageStep(kScrollStep);
    m_tablesCaptionLabel =
        addLabel(this, QStringLiteral("Label1"), twipsRect(120, 4220, 10300, 255));
    m_tableBox =
        addControl<QComboBox>(this, QStringLiteral("Combo2"), twipsRect(120, 4500, 10575, 330));
    // The list lines use a fixed-pitch font.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(9.75);
    m_tableBox->setFont(fixed);
    m_pathCaptionLabel = addLabel(this, QStringLiteral("Label3"), twipsRect(120, 5000, 1800, 255));
    m_pathLabel = addLabel(this, QStringLiteral("Label5"), twipsRect(1950, 5000, 6300, 500));
    m_pathLabel->setWordWrap(true);
    m_pathLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_chooseFolderButton =
        addCommand(this, QStringLiteral("Dir1"), twipsRect(8400, 4950, 2295, 400));
    m_deletionCaptionLabel =
        addLabel(this, QStringLiteral("Label4"), twipsRect(120, 5600, 5000, 255));
    // Five options named "Option1" to "Option5", stacked 300 twips apart.
    for (int i = 0; i < 5; ++i) {
        m_scopeOptions[static_cast<std::size_t>(i)] = addControl<QRadioButton>(
            this, QStringLiteral("Option%1").arg(i + 1), twipsRect(120, 5880 + 300 * i, 6600, 285));
    }
    m_deleteButton = addCommand(this, QStringLiteral("Command1"), twipsRect(7000, 5880, 3695, 420));
    m_copyButton = addCommand(this, QStringLiteral("Command2"), twipsRect(7000, 6420, 3695, 420));
    m_reduceButton = addCommand(this, QStringLiteral("Command4"), twipsRect(7000, 6960, 3695, 420));
    m_helpButton =
        addCommand(this, QStringLiteral("CommandHelp"), twipsRect(7000, 7500, 3695, 420));
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void TableViewerWindow::connectSignals() {
    // `activated` fires only when the user picks a line, so the index that `listTables` sets
    // itself does not call `showLine` a second time.
    connect(m_tableBox, &QComboBox::activated, this, &TableViewerWindow::showLine);
    connect(m_pageBar, &QScrollBar::valueChanged, this, &TableViewerWindow::showPage);
    connect(m_deleteButton, &QPushButton::clicked, this, &TableViewerWindow::deleteTables);
    connect(m_copyButton, &QPushButton::clicked, this, &TableViewerWindow::copyTable);
    connect(m_reduceButton, &QPushButton::clicked, this, &TableViewerWindow::showMinimized);
    connect(m_chooseFolderButton, &QPushButton::clicked, this, &TableViewerWindow::pickFolder);
    connect(m_helpButton, &QPushButton::clicked, m_helpKey, &HelpKey::trigger);
    for (int i = 0; i < 5; ++i) {
        connect(m_scopeOptions[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { scopeChosen(i + 1); });
    }
    // Escape minimizes the window rather than closing it, like the Reduce button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TableViewerWindow::showMinimized);
}

void TableViewerWindow::retranslate() {
    const Language language = m_state.language;
    // The title names the shown table, or the viewer's own title when no table is shown.
    setWindowTitle(m_shown.isEmpty() ? programWindowTitle(table_viewer_window::kTitle.in(language))
                                     : tableCaption(m_shown, language));
    m_deleteButton->setText(table_viewer_window::kDelete.in(language));
    m_copyButton->setText(table_viewer_window::kCopy.in(language));
    m_reduceButton->setText(table_viewer_window::kReduce.in(language));
    m_chooseFolderButton->setText(table_viewer_window::kChooseFolder.in(language));
    m_helpButton->setText(table_viewer_window::kHelp.in(language));
    m_tablesCaptionLabel->setText(table_viewer_window::kTablesCaption.in(language));
    m_pathCaptionLabel->setText(table_viewer_window::kPathCaption.in(language));
    m_deletionCaptionLabel->setText(table_viewer_window::kDeletionCaption.in(language));
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    for (int i = 0; i < 5; ++i) {
        m_scopeOptions[static_cast<std::size_t>(i)]->setText(
            table_viewer_window::kScopeOptions[i].in(language));
        tip(m_scopeOptions[static_cast<std::size_t>(i)], table_viewer_window::kTipScopeOptions[i]);
    }
    tip(m_tableBox, table_viewer_window::kTipTableBox);
    tip(m_deleteButton, table_viewer_window::kTipDelete);
    tip(m_copyButton, table_viewer_window::kTipCopy);
    tip(m_reduceButton, table_viewer_window::kTipReduce);
    tip(m_chooseFolderButton, table_viewer_window::kTipChooseFolder);
    if (!m_listing.keys.isEmpty()) {
        // Renaming the lines keeps the current index, with signals blocked so the relabelling
        // triggers nothing.
        const QSignalBlocker blocker(m_tableBox);
        const int current = m_tableBox->currentIndex();
        // Bounded by both sizes: when the folder is invalid the box holds a single line that is
        // not a key.
        for (int i = 0; i < m_listing.keys.size() && i < m_tableBox->count(); ++i) {
            m_tableBox->setItemText(i, tableListLine(m_listing.keys[i], language));
        }
        m_tableBox->setCurrentIndex(current);
    }
    applyColours(); // the page too: what is said of an unreadable table is in the language
}

void TableViewerWindow::applyColours() {
    const ColourTable& c = m_state.colours;
    paintControl(this, toQColor(c[ColourEntry::WindowBackground]), toQColor(c[ColourEntry::Text]));
    paintControl(m_tableBox, toQColor(c[ColourEntry::FieldBackground]),
                 toQColor(c[ColourEntry::Text]));
    paintControl(m_pathLabel, toQColor(c[ColourEntry::FieldBackground]),
                 toQColor(c[ColourEntry::Text]));
    // The page white by day; at night its surround takes the window's colour and the table is
    // tinted red when it is drawn.
    m_pagePicture->setStyleSheet(m_state.preferences.nightVision()
                                     ? QStringLiteral("background: %1;")
                                           .arg(toQColor(c[ColourEntry::WindowBackground]).name())
                                     : QStringLiteral("background: white;"));
    // The page is drawn again, tinted or not, so a change of night vision or language shows at
    // once.
    showPage();
    update();
}

void TableViewerWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void TableViewerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}

void TableViewerWindow::wheelEvent(QWheelEvent* event) {
    // While a picture is shown, the wheel scrolls the page wherever the pointer is in the window.
    if (m_pageBar->isEnabled()) {
        QApplication::sendEvent(m_pageBar, event);
        return;
    }
    QWidget::wheelEvent(event);
}

void TableViewerWindow::showPage() {
    // With no picture, the view shows the reason a table could not be read, or nothing when no
    // table was chosen.
    if (m_picture.isNull()) {
        if (m_readError != ErrorCode::None) {
            m_pagePicture->setText(unreadableText()); // in place of the picture
        } else {
            m_pagePicture->clear();
        }
        return;
    }
    // The page at its natural size, its top moved up by the scroll value (twips).
    const int top = m_pageBar->value() / kTwipsPerPixel;
    // Only the part as large as the view is copied, so the tint is applied to that part alone.
    const QImage part = m_picture.copy(0, top, m_pagePicture->width(), m_pagePicture->height());
    m_pagePicture->setPixmap(
        QPixmap::fromImage(m_state.preferences.nightVision() ? nightTinted(part) : part));
}

void TableViewerWindow::activate() {
    retranslate();
    // Deletion stays disabled until `showLine` has a valid line to enable it.
    setDeleteControlsEnabled(false);
    // A stored scope outside 1–5 is clamped, so an unset 0 checks the first option.
    const int scope = std::clamp<int>(m_state.preferences.tableDeletionScope, 1, 5);
    m_scopeOptions[static_cast<std::size_t>(scope - 1)]->setChecked(true);
    listTables();
}

void TableViewerWindow::setDeleteControlsEnabled(bool enabled) {
    m_deleteButton->setEnabled(enabled);
    for (QRadioButton* option : m_scopeOptions) {
        option->setEnabled(enabled);
    }
}

void TableViewerWindow::scopeChosen(int scope) {
    m_state.preferences.tableDeletionScope = static_cast<std::int16_t>(scope);
    saveSettingsOrTell(m_state, m_services.messages);
}

void TableViewerWindow::listTables() {
    WaitCursor wait;
    // A blank stored path falls back to the data folder.
    QString folder = QString::fromStdString(m_state.preferences.tideTablesPath).trimmed();
    if (folder.isEmpty()) {
        folder = m_state.paths.dataFolder;
    }
    if (!QFileInfo(folder).isDir()) {
        // A folder that is missing is made first; if making it fails, the listing below simply
        // finds nothing.
        makeFolderPath(folder); // a folder that cannot be made lists empty
    }
    m_pathLabel->setText(folder);
    // Only the folder's name is checked; an invalid folder is shown but never listed or cleaned.
    m_invalidFolder = !isTideTablesFolder(folder);
    m_tableBox->setEnabled(!m_invalidFolder);
    {
        const QSignalBlocker blocker(m_tableBox);
        m_tableBox->clear();
    }
    // For an invalid folder, the listing is emptied but keeps the folder, so the folder chooser
    // still opens there; `showLine(-1)` disables deletion, copy and scrolling.
    if (m_invalidFolder) {
        m_listing = TableListing{};
        m_listing.folder = folder;
        const QSignalBlocker blocker(m_tableBox);
        m_tableBox->addItem(table_viewer_window::kInvalidFolder.in(m_state.language));
        showLine(-1);
        return;
    }
    // What a picture run stopped just before a table took its place left is removed first, and
    // so are the old bitmaps whose JPEG is there and reads whole: only bitmaps without a JPEG
    // are offered for conversion.
    removeInterruptedSaves(folder, [](const QString& name) { return isTablePictureName(name); });
    // A bitmap is removed only when its JPEG reads back whole, so a damaged JPEG never costs the
    // old bitmap.
    removeReplacedTableBitmaps(folder, [](const QString& path) {
        return readPictureFile(path, kMaxTablePictureFileBytes).ok();
    });
    m_listing =
        listTableFolder(folder, QString::fromStdString(m_state.preferences.tideTableFileName));
    // The conversion is offered once per folder choice, since `m_conversionOffer` is set again
    // only by `chooseFolder`. The folder is listed again because the conversion changes its files.
    if (m_listing.hasOldBitmaps && m_conversionOffer) {
        m_conversionOffer = false;
        FolderConversionWindow conversion(m_state, m_services, folder, this);
        m_services.run(conversion);
        m_listing =
            listTableFolder(folder, QString::fromStdString(m_state.preferences.tideTableFileName));
    }
    {
        const QSignalBlocker blocker(m_tableBox);
        for (const QString& key : m_listing.keys) {
            m_tableBox->addItem(tableListLine(key, m_state.language));
        }
    }
    int line = -1;
    // The line to select is the one whose key maps to the listing's selected file position, which
    // comes from the preferences' last table name.
    for (int i = 0; i < m_listing.keys.size(); ++i) {
        if (positionOfKey(m_listing.keys[i]) == m_listing.selected && m_listing.selected >= 0) {
            line = i;
            break;
        }
    }
    // Without a match, the first line is selected; an empty listing keeps -1, so `showLine` shows
    // nothing.
    if (line < 0 && !m_listing.keys.isEmpty()) {
        line = 0;
    }
    {
        const QSignalBlocker blocker(m_tableBox);
        m_tableBox->setCurrentIndex(line);
    }
    showLine(line);
}

void TableViewerWindow::chooseFolder(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    // The folder is refused for any of three reasons: a wrong name, not being a folder, or a path
    // over 255 UTF-8 bytes. Every earlier table and error is then cleared, so nothing of the
    // previous folder stays on view.
    if (!isTideTablesFolder(clean) || !QFileInfo(clean).isDir() || clean.toUtf8().size() > 255) {
        QApplication::beep();
        m_invalidFolder = true;
        m_pathLabel->setText(clean);
        {
            const QSignalBlocker blocker(m_tableBox);
            m_tableBox->clear();
            m_tableBox->addItem(table_viewer_window::kInvalidFolder.in(m_state.language));
        }
        m_listing = TableListing{};
        m_shown.clear();
        m_picture = QImage();
        m_readError = ErrorCode::None;
        m_unreadablePath.clear();
        setDeleteControlsEnabled(false);
        m_tableBox->setEnabled(false);
        m_copyButton->setEnabled(false);
        setWindowTitle(programWindowTitle(table_viewer_window::kTitle.in(m_state.language)));
        showPage();
        return;
    }
    m_state.preferences.tideTablesDrive.clear();
    // The preferences change only for an accepted folder.
    m_state.preferences.tideTablesPath = clean.toStdString();
    saveSettingsOrTell(m_state, m_services.messages);
    // A new folder gets its own chance to offer converting old bitmaps.
    m_conversionOffer = true;
    listTables();
}

void TableViewerWindow::pickFolder() {
    const QString chosen = zephrune::chooseFolder(
        m_services, this, table_viewer_window::kPathCaption.in(m_state.language), m_listing.folder,
        m_state.preferences.nightVision());
    if (!chosen.isEmpty()) {
        chooseFolder(chosen);
    }
}

void TableViewerWindow::showLine(int index) {
    // A line counts only in a valid folder and within the keys; -1 or the invalid-folder line
    // selects nothing.
    const bool selected = !m_invalidFolder && index >= 0 && index < m_listing.keys.size();
    setDeleteControlsEnabled(selected);
    // The previous table's state is cleared first, so a failed read leaves no earlier picture
    // behind.
    m_shown.clear();
    m_picture = QImage();
    m_readError = ErrorCode::None;
    m_unreadablePath.clear();
    if (selected) {
        const int position = positionOfKey(m_listing.keys[index]);
        // A key's position indexes the listing's files; a position out of range shows nothing,
        // without an error.
        if (position >= 0 && position < m_listing.files.size()) {
            const QString name = m_listing.files[position];
            const QString path = QDir(m_listing.folder).filePath(name);
            // The read is capped at `kMaxTablePictureFileBytes`; a failure keeps its error code
            // and path for `unreadableText`.
            const auto image = readPictureFile(path, kMaxTablePictureFileBytes);
            if (!image) {
                m_readError = image.error();
                m_unreadablePath = path;
            } else {
                m_picture = *image;
                m_shown = name;
                // Only a table read whole becomes the remembered table and folder.
                m_state.preferences.tideTableFileName = name.toStdString();
                m_state.preferences.tideTablesDrive.clear();
                m_state.preferences.tideTablesPath = m_listing.folder.toStdString();
                saveSettingsOrTell(m_state, m_services.messages);
            }
        }
    }
    showPage();
    // Scrolling and copying follow whether a picture was read.
    m_pageBar->setEnabled(!m_picture.isNull());
    m_copyButton->setEnabled(!m_picture.isNull());
    setWindowTitle(m_shown.isEmpty()
                       ? programWindowTitle(table_viewer_window::kTitle.in(m_state.language))
                       : tableCaption(m_shown, m_state.language));
    update();
}

QString TableViewerWindow::unreadableText() const {
    const Language language = m_state.language;
    if (isFileRefusal(m_readError)) {
        // The path whole, without the blanks that pad the table's name (a line of blanks would
        // put its extension alone on the next line).
        const int width = m_pagePicture->contentsRect().width() - 2 * m_pagePicture->margin();
        return fileRefusalText(
            language, m_readError,
            table_viewer_window::unbrokenPath(unpaddedTablePath(m_unreadablePath),
                                              m_pagePicture->fontMetrics(), width));
    }
    // Damaged and unopenable files name only the file, without its padding blanks.
    const QString name = unpaddedTableName(QFileInfo(m_unreadablePath).fileName());
    return (m_readError == ErrorCode::FileDamaged ? table_viewer_window::kDamagedTable
                                                  : table_viewer_window::kUnreadableTable)
        .in(language)
        .arg(name);
}

void TableViewerWindow::copyTable() {
    if (!m_picture.isNull()) {
        // The whole picture goes to the clipboard, not just the part scrolled into view.
        m_services.clipboard.setImage(m_picture);
    }
}

void TableViewerWindow::deleteTables() {
    // Nothing is deleted unless a table is shown from a valid folder, since every scope is taken
    // from the shown table's name.
    if (m_shown.isEmpty() || m_invalidFolder) {
        return;
    }
    int scope = 0;
    // The scope is the checked option's number; with none checked it stays 0 and nothing is
    // deleted.
    for (int i = 0; i < 5; ++i) {
        if (m_scopeOptions[static_cast<std::size_t>(i)]->isChecked()) {
            scope = i + 1;
        }
    }
    if (scope == 0) {
        return;
    }
    const Language language = m_state.language;
    // Fields are cut from the shown name at fixed places: the port from character 28, the year
    // from the first four characters, the month from characters 5 and 6.
    const QString port = m_shown.mid(28, kTablePortFieldLength).trimmed();
    // Converting to a number and back drops leading zeros: "0987" becomes "987".
    const QString year = QString::number(m_shown.left(4).toInt());
    const int month = m_shown.mid(5, 2).toInt();
    QString question;
    switch (static_cast<TableDeletionScope>(scope)) {
    case TableDeletionScope::Table:
        question = table_viewer_window::kDeleteTable.in(language);
        break;
    case TableDeletionScope::Port:
        question = table_viewer_window::kDeletePort.in(language).arg(port);
        break;
    case TableDeletionScope::Year:
        question = table_viewer_window::kDeleteYear.in(language).arg(year);
        break;
    case TableDeletionScope::Month:
        question = table_viewer_window::kDeleteMonth.in(language).arg(
            language == Language::French && month >= 1 && month <= 12
                ? QString::fromUtf8(table_viewer_window::kFrenchMonthTexts[month - 1])
                : QString::fromStdString(TableMonthName(month, language)),
            year);
        break;
    case TableDeletionScope::Folder:
        question = table_viewer_window::kDeleteFolder.in(language);
        break;
    }
    question += table_viewer_window::kFinal.in(language);
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = question;
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::OkCancel;
    request.defaultAnswer = MessageAnswer::Cancel; // Enter deletes nothing
    request.helpTopic = kHelpTopic;
    if (m_services.messages.show(request) != MessageAnswer::Ok) {
        return;
    }
    // The folder listed, read again: names, not positions, say what goes.
    const QStringList files = QDir(m_listing.folder).entryList(QDir::Files, QDir::Name);
    // `tablesInScope` picks the names matching the shown table for the chosen scope from the fresh
    // list.
    const QStringList names = tablesInScope(files, m_shown, static_cast<TableDeletionScope>(scope));
    const Status status = zephrune::deleteTables(m_listing.folder, names);
    if (!status) {
        MessageRequest failed;
        failed.title = kProgramVersionTitle;
        // The program's ending text is shown when the refusal comes from the program ending; any
        // other failure names the folder.
        failed.text = refusedAtTheEnd(status)
                          ? programEndingText(language)
                          : table_viewer_window::kDeleteFailed.in(language).arg(m_listing.folder);
        failed.icon = MessageIcon::Exclamation;
        failed.helpTopic = kHelpTopic;
        m_services.messages.show(failed);
        return;
    }
    // `activate` lists the folder again, so deleted tables leave the list and another table is
    // selected.
    activate();
    if (static_cast<TableDeletionScope>(scope) == TableDeletionScope::Folder) {
        // After the whole folder is emptied there is nothing left to view, so the window is
        // minimized.
        showMinimized();
    }
}

} // namespace zephrune
