#pragma once

#include "data/atlas_files.h"
#include "engine/language.h"
#include "engine/outcome.h"

#include <QString>

#include <vector>

// What the four pages of the atlas wizard share while one run of the new-atlas or edit command
// lasts: the step to show next, the names, the preview zoom and the charts. The charts are kept
// here and written to the work file ("Répertoire Provisoire.dat") after every change.
namespace zephrune {

enum class AtlasWizardMode { New, Edit };

struct AtlasWizardSession {
    AtlasWizardMode mode = AtlasWizardMode::New;
    QString root;
    // 1 to 4: the page to show next; 0: abandoned; 5: finished (the atlas is to be written).
    int step = 1;
    QString atlasName;  // `WizardAtlasName`
    QString formerName; // `EditedAtlasFormerName` (edit only)
    QString portName;   // `WizardPortName`
    float zoom = 1.0f;  // `StreamZoomFactor`
    std::vector<WizardChart> charts;

    bool editing() const { return mode == AtlasWizardMode::Edit; }
    // The help topic of page `page` (1 to 4) and of its messages: 922 to 925 for a new atlas,
    // 932 to 935 for an edited one.
    int helpTopic(int page) const;
    // Writes the charts to the work file; its failure when it cannot be written (ProgramEnding
    // when refused at the program's end).
    Status saveCharts() const;
    // Reads them back from the work file (an edit starts from it); false when it is damaged.
    bool loadCharts();
};

} // namespace zephrune
