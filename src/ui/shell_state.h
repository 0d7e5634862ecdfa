#pragma once

#include <QStringList>

#include <vector>

// The records of the main window and start-up that other windows read: the last clock reading,
// the zones it gives, the station files of the observation folder and a few program-wide flags.
namespace zephrune {

struct ShellState {
    double nowJulianDay = 0.0; // UTC Julian day of the last clock reading
    float computerZone = 0.0f; // local minus UTC, hours, to the quarter hour
    // Zone of the moon's rise and set search: the active port's display zone, or the computer's
    // zone when no listed port is active.
    float ephemerisZone = 0.0f;
    // Whether port i (1-based, entry i - 1) passes the port-list filters; filled by the port
    // lists. An active port without an entry counts as not listed.
    std::vector<bool> portListedFlags;

    // Station names of the observation folder (files with a valid header), sorted, at most 100.
    QStringList tideGaugeFiles;
    // Automatic water-height recording runs; the exit then asks first, naming the station being
    // recorded (which the current station of the folder record need not be).
    bool monitoringActive = false;
    QString monitoredStationName;
    // The observation folder or its station changed: the main window lists the stations again at
    // its next activation (and at start).
    bool tideGaugeRescanPending = true;
    // The protected commands may run without asking for the password this run.
    bool protectedAccessGranted = false;
    // Atlases in the atlas catalogue, 0 to 30.
    int atlasCatalogueCount = 0;
};

} // namespace zephrune
