#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "data/port_database.h"
#include "data/port_records.h"

namespace zephrune {
namespace {

// A Ports folder holding `count` main ports of the built-in database, written once.
class PortFolder {
public:
    explicit PortFolder(int count) {
        const QString ports = m_dir.path() + QStringLiteral("/Ports");
        QDir().mkpath(ports);
        std::vector<std::string> records;
        std::vector<std::string> list;
        for (int i = 1; i <= count; ++i) {
            MainPortRecord record;
            record.databaseName = "Zephrune";
            record.portName = "Port " + std::to_string(i);
            record.constituents.pairs[38] = {1000.0f, 90.0f};
            records.push_back(*encodeMainPortRecord(record));
            PortListRecord entry;
            entry.portName = record.portName;
            entry.databaseName = "Zephrune";
            entry.referencePortName = record.portName;
            entry.referenceDatabaseName = "Zephrune";
            list.push_back(*encodePortListRecord(entry));
        }
        (void)replaceFileAtomically(
            portRecordPath(ports, PortRecordKind::Main, PortDatabaseId::BuiltIn),
            joinRecords(records));
        (void)replaceFileAtomically(portListPath(ports), joinRecords(list));
        m_ports = ports;
    }

    const QString& ports() const { return m_ports; }

private:
    QTemporaryDir m_dir;
    QString m_ports;
};

// The whole port directory of a large installation.
void BM_LoadPortList(benchmark::State& state) {
    const PortFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto load = LoadPortList(folder.ports());
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(BM_LoadPortList)->Arg(5000)->Unit(benchmark::kMillisecond);

// Activating the last port of a large record file: the file is scanned from its first record.
void BM_LoadLastActivePort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const PortFolder folder(count);
    auto load = LoadPortList(folder.ports());
    const PortListEntry last = load->list.at(count);
    for (auto _ : state) {
        auto port = LoadActivePort(folder.ports(), last);
        benchmark::DoNotOptimize(port);
    }
}
BENCHMARK(BM_LoadLastActivePort)->Arg(5000)->Unit(benchmark::kMillisecond);

// What the start-up reads of the shipped data: the port list (5,926 records) and the active port,
// Brest or the last port of the list (its record file is scanned from the first record).
void BM_LoadShippedPortListAndActivePort(benchmark::State& state) {
    const QString ports = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + QStringLiteral("/Ports");
    const auto first = LoadPortList(ports);
    if (!first.ok() || first->list.count() == 0) {
        state.SkipWithError("no shipped port list");
        return;
    }
    int active = first->list.count();
    if (state.range(0) == 0) {
        for (int i = 1; i <= first->list.count(); ++i) {
            if (first->list.at(i).name == "Brest") {
                active = i;
            }
        }
    }
    for (auto _ : state) {
        auto load = LoadPortList(ports);
        auto port = LoadActivePort(ports, load->list.at(active));
        benchmark::DoNotOptimize(port);
    }
    state.counters["ports"] = first->list.count();
    state.SetLabel(state.range(0) == 0 ? "Brest" : "last port of the list");
}
BENCHMARK(BM_LoadShippedPortListAndActivePort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zephrune
