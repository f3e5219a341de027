#pragma once
// Exports a module as the design environment does, from the build's templates (build/install), with the export
// dialog answered: the name, the folder and any further control texts, then OK. The settings the dialog writes
// and the process's dialog service are put back afterwards. Answers the export's result.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {
class CInstModule;
}

namespace korvane::test {

enum class ExportForm { Plugin, Application };

int ExportWithDialog(CInstModule& module, ExportForm form, const std::string& name, const std::string& folder,
                     const std::vector<std::pair<int, std::string>>& texts = {});
// The same with the export started by the caller (as the editor's commands start it); answers what it answers.
int ExportWithDialog(const std::function<int()>& startExport, ExportForm form, const std::string& name,
                     const std::string& folder, const std::vector<std::pair<int, std::string>>& texts = {});

} // namespace korvane::test
