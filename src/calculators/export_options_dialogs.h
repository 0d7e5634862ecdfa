#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zephrune {

struct AppState;
class HelpKey;
class HelpService;

// The five export choice dialogs; each comes before one export and decides what it holds.
enum class ExportChoiceKind {
    Anchoring,  // `SelectionExportMouillage`: the anchoring report, twelve boxes
    DailyGraph, // `SelectionExportGraphique`: the daily graph picture, sun, moon, tide, background
    DailyText,  // `SelectionExportAnnuaire`: the daily tide text, sun, moon, tide table
    Sill,       // `SelectionExportSeuil`: the sill report, the day's tides and the passage times
    Heights,    // `SelectionExportHauteurs`: the height table, with or without the tides
};

// One export choice dialog: a fixed-size modal tool window of check boxes (and, for the graph,
// two option buttons choosing the background), with one button, `Command1` "Exporter" / "Export".
//
// The boxes show the choices kept in the preferences (`ExportOptions`, or
// `HeightExportWithExtremes` for the height table). Export writes them into the preferences,
// saves the preferences file and closes the dialog with `QDialog::Accepted` (`ExportConfirmed`,
// for the anchoring dialog `DialogResult`, -1). Escape or the close box closes it with
// `QDialog::Rejected`; the choices are then those the dialog started from:
// - the anchoring dialog writes each box into its option at once, and on a cancel puts back only
//   its own twelve options as they were when it opened, so settings that another window has
//   changed in the meantime and not yet saved are kept;
// - the others write nothing before Export.
// Enter on a focused check box toggles it, except in the anchoring dialog. F1 opens the dialog's
// help topic. A preferences file that cannot be written keeps its old content; the export still
// runs with the choices in memory.
class ExportChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ExportChoiceDialog(ExportChoiceKind kind, AppState& state, HelpService& help,
                       QWidget* parent = nullptr);
    ~ExportChoiceDialog() override;

    ExportChoiceKind kind() const { return m_kind; }
    static int helpTopic(ExportChoiceKind kind);

    // The sill dialog's second box speaks of a sill (`SillResultStyle` 1) or of a lock gate.
    void setSillStyle(bool sill);

    // Whether Export was pressed.
    bool confirmed() const { return m_confirmed; }

    // Captions and tooltips in the current language (tooltips emptied when they are off).
    void retranslate();

    // `Command1`.
    void exportChoices();
    // Escape and the close box.
    void reject() override;

    // The check boxes `Check1` .. in their order of the layout, and the background options of
    // the graph dialog (nullptr elsewhere).
    const std::vector<QCheckBox*>& boxes() const { return m_boxes; }
    QRadioButton* lightBackgroundOption() const { return m_lightOption; }
    QRadioButton* normalBackgroundOption() const { return m_normalOption; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void loadFromState();
    void storeToState();
    void writeAnchoringBox(std::size_t box, bool checked);

    ExportChoiceKind m_kind;
    AppState& m_state;
    HelpKey* m_helpKey = nullptr;
    bool m_sill = true;
    bool m_confirmed = false;
    bool m_filling = false;
    // The anchoring options as they were when the dialog opened.
    std::array<std::int16_t, 12> m_anchoringSnapshot{};

    QFrame* m_choiceFrame = nullptr; // `Frame1`: the choices
    std::vector<QCheckBox*> m_boxes;
    QLabel* m_firstHeadingLabel = nullptr;  // `Label1`
    QLabel* m_secondHeadingLabel = nullptr; // `Label2`
    QRadioButton* m_lightOption = nullptr;  // `Option1`
    QRadioButton* m_normalOption = nullptr; // `Option2`
    QPushButton* m_exportButton = nullptr;  // `Command1`
};

} // namespace zephrune
