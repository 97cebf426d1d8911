// Throughput of the formatted report writer and of the database readers.
#include <benchmark/benchmark.h>

#include <string>

#include "common/fio.h"
#include "common/records.h"

namespace {

// Counts the bytes of each record and drops the text, so the timed loop measures formatting and
// not storage. The count also gives the benchmark a result to hold on to.
class NullSink : public fio::RecordSink {
public:
    void put_record(std::string_view r) override { bytes += r.size(); }
    std::size_t bytes = 0;
};

void BM_SpeciesReportLine(benchmark::State& state) {
    static const fio::Format& f =
        fio::layout("(' ',I7,2X,A12,2X,1PE10.3,1X,1PE10.3,2X,0PF10.5,2X,F8.5,2X,F9.3)");
    NullSink sink;
    common::Text<12> name("CaHCO3+");
    double x = 1.234e-4;
    for (auto _ : state) {
        fio::write(sink, f, 1501400, name, x, x * 0.9, -3.9087, 0.91234, 12.5);
        // The factor changes the value a little on each pass, so the writer doesn't format one
        // constant over and over. Ten million passes multiply x by about 2.7, which still fits the
        // 1PE10.3 field.
        x *= 1.0000001;
    }
    benchmark::DoNotOptimize(sink.bytes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpeciesReportLine);

void BM_ReadThermoText(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "1501400 CaHCO3+        1.2000   11.4400   0.000   0.000 1.00 5.40 0.00 101.0950\n"
                " 0.00 3     1.000 150      1.000 140      1.000 330\n";
    fio::LineBuffer b(text);
    common::ThermoRecord r;
    for (auto _ : state) {
        // The read loop below runs until no record is left, so without the rewind only the first
        // pass would have anything to read.
        b.rewind();
        int n = 0;
        while (common::read_thermo_text(b, r, nullptr) == common::RecordStatus::ok) ++n;
        benchmark::DoNotOptimize(n);
    }
    // One pass reads the 1000 records built above, so the rate is in records and not in passes.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadThermoText);

void BM_DecodeUnformatted(benchmark::State& state) {
    fio::LineBuffer b(
        "1501400 CaHCO3+        1.2000   11.4400   0.000   0.000 1.00 5.40 0.00 101.0950\n"
        " 0.00 3     1.000 150      1.000 140      1.000 330\n");
    common::ThermoRecord r;
    common::read_thermo_text(b, r, nullptr);
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += common::encode_unformatted(r);
    std::string msg;
    for (auto _ : state) {
        auto recs = common::decode_unformatted(bytes, "THERMO.UNF", msg);
        benchmark::DoNotOptimize(recs.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DecodeUnformatted);

}  // namespace

BENCHMARK_MAIN();
