#pragma once

#include "platform/help_topics.h"
#include "tables/annual_print_state.h"
#include "tables/month_page_printer.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;
class HelpKey;
class MonthRange;
class PrinterBackend;

// `ImpressionAnnuaire`: prints a year book of tide tables for the active port, one page per
// month for 1 to 12 months from a chosen month, each month a print job of its own. With manual
// duplex the odd pages print first, the user turns the bundle of sheets over when told, then the
// even pages print on the backs, and an odd count ends with a lone "." so the last recto sheet
// gets its verso. The window is hidden, not unloaded, when closed; its start month and count are
// shared with the picture window for the run of the program.
class YearBookWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicYearBook;
    // The print set-up of the moment: printer, paper, resolution, margins, manual duplex.
    using SetupSource = std::function<PagePrintSetup()>;

    YearBookWindow(AppState& state, AnnualPrintState& run, WindowServices services,
                   PrinterBackend& printer, SetupSource setup, MonthPagePrinter::Hooks hooks,
                   QWidget* parent = nullptr);
    ~YearBookWindow() override;

    // What each activation does: texts, the window follows the program (`followProgram`), the
    // lists set to the start.
    void activate();
    // The window follows the program now (its follow step, `followProgram`): the shell's zone
    // changed while the window waits.
    void follow() { m_follower.follow(); }
    void retranslate();
    void applyColours();

    // `Command1`: prints the months, then hides the window.
    void printBook();

    // The turning message naming the month of the last recto page.
    static QString turnMessage(int month, int year, Language language);

signals:
    // A page could not be finished (its last day had no high or low water): the run stopped.
    void calculationFailed();

private:
    // The window's follow step: the active port, its display zone, the unit and the method, those
    // the pages are made for, taken and shown in the port and zone labels; again at once when the
    // zone changes while the window waits (the computer's zone at a change of summer time). While
    // the book prints, nothing is followed: every page of the run, its name and heading, is made
    // for the port and in the zone the labels showed when Print was clicked, whatever the clock
    // changes while a message of the run waits (the sheets to turn over, a page running over).
    void followProgram(const FollowStep& step);
    void buildUi();
    void connectSignals();
    void loadFromState();
    void showProgress(const TideTablePage& page);
    void clearPicture();
    void done(int result) override;

    AppState& m_state;
    AnnualPrintState& m_run;
    WindowServices m_services;
    PrinterBackend& m_printer;
    SetupSource m_setup;
    MonthPagePrinter::Hooks m_hooks;
    HelpKey* m_helpKey = nullptr;
    // What the labels show and the pages are made for.
    ShownInputs m_shown;
    bool m_printing = false;

    QFrame* m_portFrame = nullptr;
    QFrame* m_startFrame = nullptr;
    QFrame* m_countFrame = nullptr;
    QFrame* m_progressFrame = nullptr;
    QLabel* m_portLabel = nullptr;
    QLabel* m_zoneLabel = nullptr;
    QLabel* m_startCaptionLabel = nullptr;
    QLabel* m_countCaptionLabel = nullptr;
    QLabel* m_progressLabel = nullptr;
    QLabel* m_moonPicture = nullptr;
    MonthRange* m_range = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<YearBookWindow> m_follower;
};

} // namespace zephrune
