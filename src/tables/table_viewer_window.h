#pragma once

#include "data/tide_table_files.h"
#include "platform/help_topics.h"
#include "ui/window_services.h"

#include <QImage>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace zephrune {

struct AppState;
class HelpKey;

// `LectureFichierTable`: lists the tide-table pictures of a folder of tide-table pictures,
// shows the chosen month in a scrolling view, copies it to the clipboard as a picture and deletes
// pictures by one of five scopes (this table, its port, its year, its month, the whole folder).
// When the folder still holds bitmaps of older editions it offers their conversion once.
//
// The folder listed is the folder stored in the preferences; every change of folder lists again,
// and deletion works by file name inside the folder listed last, never by a position.
class TableViewerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicTideTableViewer;
    static constexpr int kScrollRange = 13000; // twips: the picture's height less the view's
    static constexpr int kScrollStep = 1300;

    TableViewerWindow(AppState& state, WindowServices services, QWidget* parent = nullptr);
    ~TableViewerWindow() override;

    // Activate: texts, the scope option, then the listing.
    void activate();
    void retranslate();
    void applyColours();

    // `ListTideTableFiles`.
    void listTables();
    // A new folder chosen by the user: listed when it is a tide-table folder, else refused in the
    // list's text.
    void chooseFolder(const QString& path);
    // `Combo2` click: shows the table of line `index` (-1: none).
    void showLine(int index);
    // `Command1`, `Command2`.
    void deleteTables();
    void copyTable();

    const TableListing& listing() const { return m_listing; }
    // The file name of the table shown; empty when none.
    QString shownName() const { return m_shown; }
    const QImage& picture() const { return m_picture; }
    // The offer to convert old bitmaps is made again at the next listing.
    void offerConversionAgain() { m_conversionOffer = true; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The wheel over the page (or anywhere no control takes it) scrolls the page.
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void setDeleteControlsEnabled(bool enabled);
    void scopeChosen(int scope);
    void pickFolder();
    QString unreadableText() const;
    // Sets the view's picture: the part of the table under the scroll position, in the colours of
    // the scheme, or what is said of a table that cannot be read. Called when one of them
    // changes, never from a paint.
    void showPage();

    AppState& m_state;
    WindowServices m_services;
    HelpKey* m_helpKey = nullptr;
    TableListing m_listing;
    QString m_shown;
    QImage m_picture;
    // The table chosen that could not be read (a file cut short, damaged, or no plain file), told
    // in place of its picture; ErrorCode::None when there is none.
    ErrorCode m_readError = ErrorCode::None;
    QString m_unreadablePath;
    bool m_conversionOffer = true;
    bool m_invalidFolder = false;

    QLabel* m_pagePicture = nullptr;
    QScrollBar* m_pageBar = nullptr;
    QComboBox* m_tableBox = nullptr;
    QLabel* m_tablesCaptionLabel = nullptr;
    QLabel* m_pathCaptionLabel = nullptr;
    QLabel* m_deletionCaptionLabel = nullptr;
    QLabel* m_pathLabel = nullptr;
    QPushButton* m_chooseFolderButton = nullptr;
    std::array<QRadioButton*, 5> m_scopeOptions{};
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_reduceButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace zephrune
