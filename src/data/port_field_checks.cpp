/*
 * Carries out the checks the port form makes when the user leaves a control, and the list lookups
 * it makes while the user types. checkLeftControl sorts a field first by its role (name box or
 * port list), then by the control kind that portFieldInfo gives it, and hands a box's text to
 * checkEntry in the format entryFormatOf chooses. followUpOf picks the repair the form runs after
 * a refusal. entryStartingWith and entryNamed scan a list's entries in order and return the first
 * index that matches, with case ignored.
 */
#include "data/port_field_checks.h"

namespace zephrune {

namespace {

bool isNameBox(PortField field) {
    return field == PortField::NewPortName || field == PortField::EditedPortName;
}

bool isPortList(PortField field) {
    return field == PortField::Reference || field == PortField::EditedPort;
}

// The text of a list entry without the blanks and marks that align it.
QStringView entryKey(QStringView item) {
    // Trims first so that a trailing mark is the last character. The loop removes repeated marks,
    // and the second trim drops blanks between the number and its mark: "   48°" gives "48" and "
    // 5'" gives "5".
    QStringView key = trimSpaces(item);
    while (!key.isEmpty() && (key.back() == QChar(0x00B0) || key.back() == QLatin1Char('\''))) {
        key.chop(1);
    }
    return trimSpaces(key);
}

} // namespace

LeftControlVerdict checkLeftControl(PortField field, QStringView text, bool listChosen,
                                    bool metric) {
    const PortFieldControl control = portFieldInfo(field).kind;
    // The name boxes and port lists are tested before the "--" test below. A name box holding "--"
    // therefore passes as a name, and a port list showing "--" still needs a chosen entry.
    if (isNameBox(field)) {
        return trimSpaces(text).isEmpty() ? LeftControlVerdict{LeftControlProblem::NameRequired}
                                          : LeftControlVerdict{};
    }
    if (isPortList(field)) {
        return listChosen ? LeftControlVerdict{}
                          : LeftControlVerdict{LeftControlProblem::ListNotChosen};
    }
    if (trimSpaces(text) == QLatin1String("--")) {
        return {}; // an unset value
    }
    if (control == PortFieldControl::List) {
        return listChosen ? LeftControlVerdict{}
                          : LeftControlVerdict{LeftControlProblem::ListNotChosen};
    }
    if (control != PortFieldControl::Box) {
        return {};
    }
    const std::optional<EntryFormat> format = entryFormatOf(field, metric);
    // Only boxes with a format get here. A box with none passes.
    if (!format) {
        return {};
    }
    const EntryProblem problem = checkEntry(*format, text);
    return problem == EntryProblem::None ? LeftControlVerdict{}
                                         : LeftControlVerdict{LeftControlProblem::Entry, problem};
}

LeftControlFollowUp followUpOf(PortField field, QStringView text) {
    switch (field) {
    case PortField::Reference:
    case PortField::EditedPort:
    case PortField::EditedPortName:
        return text.isEmpty() ? LeftControlFollowUp::BlankFiveCharacters
                              : LeftControlFollowUp::None;
    case PortField::NewPortName:
        return LeftControlFollowUp::BlankNewName;
    case PortField::ConstituentZone:
        return LeftControlFollowUp::ClearStandardZone;
    default:
        return LeftControlFollowUp::None;
    }
}

int entryStartingWith(const QStringList& items, QStringView typed) {
    if (typed.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < items.size(); ++i) {
        // Matching is done on the key, so typing "4" chooses "   48°" when that is the first entry
        // whose key begins with 4.
        if (entryKey(items[i]).startsWith(typed, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

int entryNamed(const QStringList& items, QStringView typed) {
    const QStringView name = trimSpaces(typed);
    if (name.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < items.size(); ++i) {
        if (trimSpaces(items[i]).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace zephrune
