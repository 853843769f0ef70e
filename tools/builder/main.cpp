// vellum-build: a game's readable source tree in, a game archive out.

#include <iostream>

#include "builder/build_error.h"
#include "builder/game_writer.h"
#include "builder/source_reader.h"

// Exit status tells the caller what happened: 2 for a wrong number of arguments, 1 for a
// BuildError from reading or writing, 0 for success. Writing starts only after the whole source
// tree has been read.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vellum-build SOURCE_DIR OUT.rpg\n"
                     "The source format is described in tools/builder/FORMAT.md.\n";
        return 2;
    }
    try {
        const auto game = vellum::builder::read_source_tree(argv[1]);
        vellum::builder::write_game(game, argv[2]);
    } catch (const vellum::builder::BuildError& e) {
        std::cerr << "vellum-build: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
