// The script lump: sources assembled here, already compiled scripts packed as they are.

#include "assembler/assembler.h"
#include "builder/lumps.h"

namespace vellum::builder {

std::string encode_scripts(const GameSource& game) {
    std::vector<assembler::SourceFile> sources;
    for (const auto& source : game.script_sources) sources.push_back({source.name, source.text});
    std::vector<assembler::Script> scripts;
    if (!sources.empty()) scripts = assembler::assemble(sources);
    for (const auto& script : game.scripts) scripts.push_back({script.id, "", script.file});
    return assembler::pack_scripts(scripts);
}

}  // namespace vellum::builder
