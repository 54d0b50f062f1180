// Writes the seeds of the fuzz corpora, small valid inputs made as the tests make theirs and,
// for the files Velmor writes itself, by Velmor's own writers: velmor_fuzz_seeds CORPUS writes
// CORPUS/<target>/seed-* (the checked-in fuzz/corpus). Reproducers are added by hand beside them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <utility>

#include <QString>

#include "app/settings/SettingsStore.h"
#include "execute/FixedList.h"
#include "execute/HistoryFile.h"
#include "execute/Journal.h"
#include "platform/DataFiles.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

namespace {

using namespace velmor;
using execute::CList;
using execute::Place;
using testing::BigEndian;
using testing::MakeBmp;
using testing::MakeJpeg;
using testing::Put;
using testing::WithExif;

// Set once by main, before any of the writers run; Seed resolves each target's folder against it.
std::filesystem::path corpus;

// Creates the target's folder on demand and replaces a seed of the same name, leaving other files
// there alone. Binary mode keeps line ends and zero bytes exactly as given. For example, target
// "jpeg" and name "plain.jpg" give CORPUS/jpeg/seed-plain.jpg.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path folder = corpus / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ("seed-" + name), std::ios::binary) << bytes;
}

// A failed read throws, and nothing here catches it, so the run stops instead of storing an empty
// seed.
std::string FileText(const std::string& path) {
    std::string text;
    if (platform::ReadWholeFile(path, text) != 0) {
        throw std::runtime_error("cannot read " + path);
    }
    return text;
}

// A bitmap with BI_BITFIELDS: its three masks after the header, 16 or 32 bits per pixel.
std::string BitfieldBmp(int bitCount, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                        const std::string& bits) {
    std::string masks(12, '\0');
    Put(masks, 0, red, 4);
    Put(masks, 4, green, 4);
    Put(masks, 8, blue, 4);
    std::string bmp = MakeBmp(2, 2, bitCount, masks, bits);
    // Offset 30 is the compression field: 14 bytes of file header plus 16 into the info header. It
    // is patched afterwards, and the value 3 is what marks the twelve mask bytes as masks.
    Put(bmp, 30, 3, 4);
    return bmp;
}

// A BMP file as the dib target takes it: the header block's length, the header block, the bits.
std::string AsDib(const std::string& bmp) {
    // The low two bytes of the little-endian offset of the pixel bits. The casts through unsigned
    // char keep a byte of 0x80 or more from turning negative before it is combined.
    const std::size_t bitsAt = static_cast<unsigned char>(bmp[10]) |
                               (static_cast<std::size_t>(static_cast<unsigned char>(bmp[11])) << 8);
    std::string length(2, '\0');
    // The 14-byte file header is dropped, so the length counts from the info header to the bits.
    // With bits at offset 54 it is 40, stored as 28 00, and the target splits the blocks there.
    Put(length, 0, static_cast<std::uint32_t>(bitsAt - 14), 2);
    return length + bmp.substr(14);
}

void Pictures() {
    const std::string thumbnailed = WithExif(MakeJpeg(64, 48), 6, MakeJpeg(16, 12));
    const std::string mirrored = WithExif(MakeJpeg(24, 16, 50), 2);
    Seed("jpeg", "plain.jpg", MakeJpeg(16, 16));
    Seed("jpeg", "thumbnail.jpg", thumbnailed);
    Seed("jpeg", "mirrored.jpg", mirrored);
    Seed("exif", "thumbnail.jpg", thumbnailed);
    Seed("exif", "mirrored.jpg", mirrored);

    // The explicit length is needed because the literal starts with a zero byte, which would
    // otherwise end the string at once. It makes two palette entries of four bytes.
    const std::string palette1 = std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
    // Rows are padded to four bytes: three 24-bit pixels take 9 bytes, padded to 12, so two rows
    // need 24. The 1-bit rows need one byte each and are padded to 4, giving 8.
    const std::pair<const char*, std::string> bitmaps[] = {
        {"24.bmp", MakeBmp(3, 2, 24, "", std::string(24, '\x7F'))},
        {"1.bmp", MakeBmp(3, 2, 1, palette1, std::string("\x40\0\0\0\xA0\0\0\0", 8))},
        {"8.bmp", MakeBmp(2, 2, 8, palette1, std::string("\0\1\0\0\1\0\0\0", 8))},
        {"16-bitfields.bmp", BitfieldBmp(16, 0xF800, 0x07E0, 0x001F, std::string(8, '\x55'))},
        {"32-bitfields.bmp",
         BitfieldBmp(32, 0x00FF0000, 0x0000FF00, 0x000000FF, std::string(16, '\x33'))},
    };
    for (const auto& [name, bmp] : bitmaps) {
        Seed("bmp", name, bmp);
        Seed("dib", std::string(name) + ".dib", AsDib(bmp));
    }

    Seed("pnm", "2x2.ppm",
         std::string("P6\n# two by two\n2 2\n255\n") +
             std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12));
    // A maximum of 15 fits one byte per sample, so two pixels take two bytes; the 65535 of the
    // next seed needs two bytes per sample, high byte first, so its two pixels take four.
    Seed("pnm", "1x2.pgm", std::string("P5 1 2 15\n") + std::string("\x0F\x00", 2));
    Seed("pnm", "16-bit.pgm", std::string("P5 2 1 65535\n") + std::string("\xFF\xFF\x00\x01", 4));
}

// The day's file and journals, written by Velmor's own history store and journal.
void History() {
    const testing::TempFolder folder;
    const LocalDateTime today{2009, 5, 19, 12, 0, 0, 2};
    const std::string path = folder.Path() + "/" + execute::HistoryFileName(today);
    // The first and third entries swap a.jpg and b.jpg, so each has a temporary name to pass
    // through. The second has none, and its old name contains a tab, the character that separates
    // fields in the file.
    const CList plan{"/photos",
                     {{"/", "a.jpg", "b.jpg.wn0905", "b.jpg"},
                      {"/sub/", "c\td.txt", "", "e.txt"},
                      {"/", "b.jpg", "a.jpg.wn0905", "a.jpg"}}};
    {
        execute::ChangeHistory history;
        execute::HistoryStore store(folder.Path(), true);
        if (store.Load(history, today) != 0) {
            throw std::runtime_error("cannot load the history");
        }
        history.Push(CList{"/docs", {{"/", "x.txt", "", "y.txt"}}});
        history.Push(plan);
        if (store.Save(history, today) != 0) {
            throw std::runtime_error("cannot save the history");
        }
    }
    // Read before the next block works on the same folder, so this seed holds the two saved
    // records without the interrupted run.
    Seed("history", "two-records.txt", FileText(path));
    {
        // A session killed in the middle of its first move.
        execute::ChangeHistory history;
        execute::HistoryStore store(folder.Path(), true);
        // The calls run in this order and stop at the first failure. No EndRun follows, which is
        // what leaves the run unfinished.
        if (store.Load(history, today) != 0 || store.SessionJournal().BeginRun(plan) != 0 ||
            store.SessionJournal().BeginMove(Place::Old, Place::Temp) != 0) {
            throw std::runtime_error("cannot write the journal");
        }
    }
    Seed("history", "interrupted.txt", FileText(path));
    // Written out by hand. The doubled backslash puts a backslash and a t into the file, not a
    // tab, so that name stays within one field.
    Seed("history", "older-layout.txt",
         "/photos/trip\r\n/\ta.jpg\tb.jpg.wn1530\tb.jpg\r\n!\r\n/docs\r\n/sub/"
         "\tx\\ty.txt\t\ty.txt\r\n"
         "!\r\n*run\r\n/docs\r\n/\ty.txt\t\tz.txt\r\n*move o n\r\n");

    // The journals alone, as the replay gets them: the lines behind the file's first line.
    const auto journal = [&](const std::string& name, auto&& write) {
        const std::string journalPath = folder.Path() + "/" + name;
        {
            // The inner block destroys the writer before its file is read back.
            execute::Journal writer(journalPath);
            write(writer);
        }
        // Cuts by length alone, so the journal's file must begin with exactly that first line.
        Seed("journal", name, FileText(journalPath).substr(execute::kHistoryFirstLine.size()));
    };
    // Entry 1 is tried and fails in the first move, then the second move begins and the journal
    // just stops.
    journal("run-cut.txt", [&](execute::Journal& j) {
        static_cast<void>(j.BeginRun(plan));
        static_cast<void>(j.BeginMove(Place::Old, Place::Temp));
        j.Tried(1);
        j.Failed(1);
        static_cast<void>(j.BeginMove(Place::Temp, Place::New, true));
    });
    journal("run-ended.txt", [&](execute::Journal& j) {
        static_cast<void>(j.BeginRun(plan));
        static_cast<void>(j.BeginMove(Place::Old, Place::Temp));
        static_cast<void>(j.BeginMove(Place::Temp, Place::New));
        j.EndRun();
    });
    // Carries no plan of its own; the journal target pushes one record onto its history before the
    // replay.
    journal("undo.txt", [&](execute::Journal& j) {
        j.BeginUndo();
        static_cast<void>(j.BeginMove(Place::New, Place::Old));
        j.Failed(0);
        j.EndUndo(0);
    });
}

// Velmor.conf as the window writes it, and the other lists as the user keeps them.
void Texts() {
    const testing::TempFolder folder;
    const std::string conf = folder.Path() + "/Velmor.conf";
    app::AppSettings settings;
    app::SettingsStore(QString::fromStdString(conf))
        .Write(settings, app::WindowState::Normal, "/usr/bin/velmor");
    // Must be read now, as the second Write below goes to the same path.
    Seed("settings", "defaults.conf", FileText(conf));
    settings.lastPath = "/home/me/\xFF\xFE";  // not UTF-8: stored as a byte array
    settings.wordHistory = {"photo", "a b", "x,\"y\""};
    settings.rename.commandText = "s/(\\d+)/<$1>/g|txt>doc";
    app::SettingsStore(QString::fromStdString(conf))
        .Write(settings, app::WindowState::Maximised, "/usr/bin/velmor");
    Seed("settings", "histories.conf", FileText(conf));

    // The target reads each seed under both schemes, so each default text is also parsed under the
    // scheme it was not written for.
    Seed("fixedlist", "default-utf8.txt", execute::DefaultFixedListText(engine::Scheme::Utf8));
    Seed("fixedlist", "default-cp932.txt", execute::DefaultFixedListText(engine::Scheme::Cp932));
    // Besides a plain pair, it has a line with two tabs, one of blanks, one without a tab and one
    // with only a tab, under mixed line ends.
    Seed("namelist", "pairs.txt",
         "// old TAB new\r\na.txt\tb.txt\r\nB.TXT\tc\td.txt\r\n  \r\nno tab\n\t\n");
    Seed("sharelist", "shares.txt",
         "\\\\server\\share /Ume /Psecret\r\n//host/music /uguest /pword\r\nnot a share\r\n"
         "\\\\nas\\photos\\\r\n");

    const std::pair<const char*, std::string> commands[] = {
        {"replace.txt", "txt>doc|（>(|）>)"},
        {"sequence.txt", "SC(WSN,1,3,1,photo)|sc(n,5,1,2,)|SC(eWF,1,1,1,_)"},
        {"edit.txt", "IN(w,\"2\",x)|DC(TOP,_)|DC(2,END)|EX(a,b)|ET(D)"},
        {"date.txt", "DT(F,\"yyyy_mm_dd\")|CC(K)|ST(1,2,R,R)|SP(T)"},
        {"regex.txt", "s/(\\d+)/<$1>/g|tr/a-z/A-Z/|/^a(b)c/i"},
    };
    for (const auto& [name, text] : commands) {
        Seed("commandchain", name, text);
    }
    // The command, a zero byte, the target.
    const auto call = [](const std::string& command, const std::string& target) {
        // Appended as a character, because a "\0" literal would count as an empty string and add
        // nothing.
        return command + '\0' + target;
    };
    // The last target is split into two literals because a hexadecimal escape takes every hex
    // digit after it, so the 2 would be read as part of \x91.
    const std::pair<const char*, std::string> regex[] = {
        {"match.txt", call("m{a(b+)c}i", "xABBCy")},
        {"substitute.txt", call("s/(\\w+) (\\w+)/\\U$2\\E $1/g", "hello world")},
        {"transliterate.txt", call("tr/a-y/b-z/cds", "abc xyz")},
        {"unicode.txt", call("s/\\d/#/g",
                             "\xEF\xBC\x91"
                             "2\xE3\x81\x82")},
    };
    for (const auto& [name, bytes] : regex) {
        Seed("regex", name, bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velmor_fuzz_seeds CORPUS\n";
        return 2;
    }
    // Has to come before the three writers, which are independent of each other. If one throws,
    // the seeds written so far stay in place.
    corpus = argv[1];
    Pictures();
    History();
    Texts();
    return 0;
}
