#pragma once

#include <string>

#include "model/ModelStore.h"
#include "report/AlongBarsReport.h"

namespace lorvana {

// One complete analysis, from the model file to the report: read, assemble,
// solve, end forces, then the two sections of the report; for a model file
// with the extension, every load case and combination, their results along
// the bars and their envelope, and the report of them all (with `lines`
// station lines per bar). A file whose first tokens are *LORVANA SLAB is a
// slab description: its grid takes the model's place, and its results per
// unit width follow the analysis. A failure ends the run where it happens, as
// an exception derived from lorvana::Exception whatever its cause; the store
// keeps what the run had put there, and the report file is replaced only by
// a complete report. A listener in store.Progress is told each phase and the
// factorisation's progress; when it asks the run to stop, the run ends with
// ECancelled before the report is begun, leaving an earlier one as it was.
void RunAnalysis(ModelStore& store, const std::string& inputName, const std::string& outputName,
                 StationLines lines = StationLines::BySize);

// The three steps of RunAnalysis, for a front end that holds a model
// between them (the Python module builds one, runs it, and writes the
// report when asked). Each raises what the stages raise; RunAnalysis turns
// any other failure into one of the program's.
//
// The model of `inputName` into the store: a model file as read, or the
// grid of a slab description.
void ReadInput(ModelStore& store, const std::string& inputName);
// Every result of the model in the store, from its tables as read; `lines`
// is how the report will list the results along the bars, which the memory
// check counts.
void AnalyseModel(ModelStore& store, StationLines lines = StationLines::BySize);
// The report of the analysed store, replacing `outputName` once complete.
void WriteReport(const ModelStore& store, const std::string& outputName, StationLines lines = StationLines::BySize);

}  // namespace lorvana
