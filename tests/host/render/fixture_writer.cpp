// Writes the fixture bitmaps as bitmap_XXXX.bmp files into a folder, with a
// resource script that builds them into a Windows module. The script also
// holds a bitmap known by name and a data resource, which a reader of the
// module's bitmaps by id passes over.
#include "bitmap_fixtures.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fixture_writer FOLDER\n";
        return 2;
    }
    std::string folder = argv[1];
    std::ofstream script(folder + "/bitmaps.rc");
    script << "LANGUAGE 0x0C, 0x01\n";
    for (const FixtureBitmap& bitmap : fixtureBitmaps()) {
        ByteVector file = bmpFile(bitmap.dib);
        std::string name = fixtureFileName(bitmap.id);
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
        script << "0x" << std::hex << bitmap.id << " BITMAP \"" << name << "\"\n";
        if (!out) {
            std::cerr << "cannot write " << folder << "/" << name << "\n";
            return 1;
        }
    }
    script << "NAMEDLOGO BITMAP \"" << fixtureFileName(fixtureBitmaps().front().id) << "\"\n";
    script << "1 RCDATA { \"not a bitmap\" }\n";
    return script ? 0 : 1;
}
