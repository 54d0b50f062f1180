/*
 * Checks what the preview shows for a path: a picture, lines of text, nothing or a failure. The
 * tests go from small helpers to PreviewPath, then to the JPEG and bitmap decoders, and last to
 * the plug-ins that decode other formats. Much of it is about limits: broken files, pipes, endless
 * devices and headers claiming huge pictures must neither block nor take more memory than the
 * picture budget. Pictures are built in memory with known colours, so pixels can be compared
 * directly.
 */
#include "listing/Preview.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/Bitmap.h"
#include "listing/Exif.h"
#include "listing/ImagePlugins.h"
#include "listing/JpegDecoder.h"
#include "listing/PictureReducer.h"
#include "support/ChildPeak.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"
#include "support/WriterlessFifo.h"

namespace velmor::listing {
namespace {

using Show = PreviewResult::Show;
using Format = PreviewResult::Format;
using testing::MakeBmp;
using testing::MakeJpeg;

// Pixels are 32-bit values with alpha on top, then red, green and blue.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// A decoder of the other formats that takes every file and says which it was given.
class TakesEverything : public PictureFormats {
  public:
    // Notes the path and accepts it, so a test can tell from the list whether the extra decoders
    // were consulted at all.
    bool Takes(const std::string& path) const override {
        asked.push_back(path);
        return true;
    }
    // Ignores the file and gives one red pixel, so a picture appears even for contents no real
    // decoder would take.
    PictureOutcome Decode(const std::string&) const override {
        PictureOutcome outcome;
        outcome.status = PictureOutcome::Status::Decoded;
        outcome.picture.width = outcome.picture.fullWidth = 1;
        outcome.picture.height = outcome.picture.fullHeight = 1;
        outcome.picture.pixels = {kRed};
        return outcome;
    }
    // Mutable because Takes is const in the interface but has to record its calls.
    mutable std::vector<std::string> asked;
};

// Compares the four 8-bit channels, alpha included, and allows a difference of 40 in any of them,
// since JPEG does not keep colours exactly.
bool Near(std::uint32_t pixel, std::uint32_t colour) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(a - b) > 40) {
            return false;
        }
    }
    return true;
}

// Rows lie one after another from the top without padding; x and y must be inside the picture.
std::uint32_t At(const Picture& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                    static_cast<std::size_t>(x)];
}

// For 400 × 300 in 130 × 76 the ratios are 0.325 and 0.253; the smaller one gives 101.3 × 76, cut
// to 101 × 76. An empty picture or area gives 0 × 0, as there is no ratio to form.
TEST(PreviewGeometry, StretchFitsTheSmallerRatioAndTruncates) {
    struct Case {
        const char* name;
        PictureSize picture;
        PictureSize area;
        PictureSize drawn;
    } cases[] = {
        {"small picture is enlarged", {100, 50}, {130, 76}, {130, 65}},
        {"large picture is shrunk", {400, 300}, {130, 76}, {101, 76}},
        {"exact fit", {130, 76}, {130, 76}, {130, 76}},
        {"empty picture", {0, 10}, {130, 76}, {0, 0}},
        {"empty area", {100, 50}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StretchedSize(c.picture, c.area), c.drawn);
    }
}

// Carriage return followed by line feed is one break; in the other order they are two and leave an
// empty line between them. The s suffix keeps the zero bytes in the strings, which a plain literal
// would end at.
TEST(PreviewText, LinesEndAtZeroAndBreakAtCrLfAndCrLf) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"each break", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"break at the end starts no line", "a\r\n", {"a"}},
        {"empty lines kept", "a\n\nb", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"zero byte ends the text", "ab\nc\0d\ne"s, {"ab", "c"}},
        {"zero first", "\0abc"s, {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLines(c.bytes), c.lines);
    }
}

TEST(PreviewText, ExtensionIsTheUpperCasedTailFromTheLastDot) {
    EXPECT_EQ(UpperExtension("PHOTO.Jpeg"), ".JPEG");
    EXPECT_EQ(UpperExtension("a.b.jpe"), ".JPE");
    EXPECT_EQ(UpperExtension("README"), "");
    EXPECT_EQ(UpperExtension(".bashrc"), ".BASHRC");
}

class PreviewTest : public ::testing::Test {
  protected:
    // Offers other_ as the one extra decoder. As it takes everything, tests of text files call
    // PreviewPath with an empty list instead.
    PreviewResult Preview(const std::string& relative) {
        return PreviewPath(folder_.Path() + "/" + relative, options_, {&other_});
    }
    std::string Make(const std::string& relative, const std::string& content) {
        return folder_.MakeFile(relative, 0, content);
    }

    testing::TempFolder folder_;
    PreviewOptions options_{.area = {130, 76}};
    TakesEverything other_;
};

// The content is the same JPEG under all names, so the extension alone decides who is asked. A
// .jpe file is not given to the built-in JPEG decoder, although its content would fit.
TEST_F(PreviewTest, ExtensionPicksTheDecoder) {
    const std::string jpeg = MakeJpeg(64, 32);
    struct Case {
        const char* name;
        const char* file;
        bool extraPreview;
        bool fileText;
        Show show;
        bool otherAsked;
    } cases[] = {
        {"JPEG by upper-cased extension", "PHOTO.Jpeg", true, true, Show::Picture, false},
        {"JPG", "b.JPG", true, true, Show::Picture, false},
        {".jpe goes to the other decoders", "a.jpe", true, true, Show::Picture, true},
        {"other extension goes to the other decoders", "c.png", true, true, Show::Picture, true},
        {"without ExtraPreview only JPEG and BMP", "d.png", false, true, Show::Nothing, false},
        {"without ExtraPreview JPEG still shows", "e.jpg", false, false, Show::Picture, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.file, jpeg);
        // The list is kept across calls, so it is emptied before each case to show this file's
        // request alone.
        other_.asked.clear();
        options_.extraPreview = c.extraPreview;
        options_.previewFileText = c.fileText;
        const PreviewResult result = Preview(c.file);
        EXPECT_EQ(result.show, c.show);
        EXPECT_EQ(!other_.asked.empty(), c.otherAsked);
    }
}

// Lines are 99 letters and a break, so 1000 bytes hold exactly ten lines, from a to j; the break
// at byte 1000 starts no eleventh.
TEST_F(PreviewTest, TextShowsTheFirstThousandBytes) {
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += std::string(99, static_cast<char>('a' + i % 26)) + "\n";  // 5000 bytes
    }
    Make("long.txt", text);
    const PreviewResult result = PreviewPath(folder_.Path() + "/long.txt", options_, {});
    ASSERT_EQ(result.show, Show::Text);
    ASSERT_EQ(result.lines.size(), 10u);
    EXPECT_EQ(result.lines.front(), std::string(99, 'a'));
    EXPECT_EQ(result.lines.back(), std::string(99, 'j'));

    // Text needs both options: turning off either one shows nothing.
    options_.previewFileText = false;
    EXPECT_EQ(PreviewPath(folder_.Path() + "/long.txt", options_, {}).show, Show::Nothing);
    options_.previewFileText = true;
    options_.extraPreview = false;
    EXPECT_EQ(PreviewPath(folder_.Path() + "/long.txt", options_, {}).show, Show::Nothing);
}

TEST_F(PreviewTest, FolderRowsFollowFolderPreview) {
    folder_.MakeFolder("many");
    for (int i = 0; i < 60; ++i) {
        // Sixty files are ten more than the list of names shows.
        Make("many/f" + std::to_string(i) + ".txt", "x");
    }
    folder_.MakeFolder("subs/inner");
    folder_.MakeFolder("empty");
    Make("one/first.txt", "hello\nworld");

    options_.folderPreview = 0;
    EXPECT_EQ(Preview("many").show, Show::Nothing);

    // With 1 the folder's names are listed, at most 50 of them, and an empty folder gives an empty
    // list.
    options_.folderPreview = 1;
    PreviewResult names = Preview("many");
    ASSERT_EQ(names.show, Show::Text);
    EXPECT_EQ(names.lines.size(), 50u);
    EXPECT_TRUE(Preview("empty").lines.empty());

    // With 2 the folder shows its first file as if that had been chosen. The empty decoder list
    // matters here, or other_ would turn first.txt into a picture.
    options_.folderPreview = 2;
    PreviewResult first = PreviewPath(folder_.Path() + "/one", options_, {});
    ASSERT_EQ(first.show, Show::Text);
    EXPECT_EQ(first.lines, (std::vector<std::string>{"hello", "world"}));
    EXPECT_EQ(Preview("empty").lines, std::vector<std::string>{"NoFiles"});
    // A plain folder is passed over; only folders count there.
    EXPECT_EQ(Preview("subs").lines, std::vector<std::string>{"NoFiles"});

    // A path that does not exist shows nothing, which is different from a picture that failed.
    EXPECT_EQ(Preview("missing").show, Show::Nothing);
}

TEST_F(PreviewTest, BrokenAndHostileFilesGiveTheFailureAndNeverWait) {
    const std::string jpeg = MakeJpeg(64, 64);
    // The header is intact and half of the data is missing, so the decoder fails only after it has
    // started.
    Make("truncated.jpg", jpeg.substr(0, jpeg.size() / 2));
    Make("empty.jpg", "");
    Make("text.jpg", "not a picture");
    // 60,000 × 60,000 at 24 bits would need 10 GB; the file holds a few bytes.
    Make("huge.bmp", MakeBmp(60000, 60000, 24, "", std::string(12, '\0')));
    // Four rows of 12 bytes would be needed, and 10 bytes are there.
    Make("short.bmp", MakeBmp(4, 4, 24, "", std::string(10, '\0')));
    Make("empty.bmp", "");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo((folder_.Path() + "/fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder_.Path() + "/fifo.txt").c_str(), 0600), 0);
    // The device never reports an end, so reading it to the end would never finish.
    std::filesystem::create_symlink("/dev/zero", folder_.Path() + "/zero.bmp");
    std::filesystem::create_symlink("/dev/zero", folder_.Path() + "/zero.txt");

    struct Case {
        const char* file;
        Show show;
        // Compared for failures alone; the two text rows carry a value here just to fill the
        // field.
        Format format;
    } cases[] = {
        {"truncated.jpg", Show::Failed, Format::Jpeg}, {"empty.jpg", Show::Failed, Format::Jpeg},
        {"text.jpg", Show::Failed, Format::Jpeg},      {"huge.bmp", Show::Failed, Format::Bmp},
        {"short.bmp", Show::Failed, Format::Bmp},      {"empty.bmp", Show::Failed, Format::Bmp},
        {"fifo.jpg", Show::Failed, Format::Jpeg},      {"zero.bmp", Show::Failed, Format::Bmp},
        {"fifo.txt", Show::Text, Format::Jpeg},        {"zero.txt", Show::Text, Format::Jpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto start = std::chrono::steady_clock::now();
        const PreviewResult result = PreviewPath(folder_.Path() + "/" + c.file, options_, {});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(result.show, c.show);
        if (c.show == Show::Failed) {
            EXPECT_EQ(result.failedFormat, c.format);
        } else {
            // A pipe and a device with a text name count as text without lines, not as a failure.
            EXPECT_TRUE(result.lines.empty());
        }
    }
}

// Files of a few kilobytes on disk whose headers claim huge pictures hold no more than the budget
// while they are previewed, whatever they show.
TEST_F(PreviewTest, HugeClaimsStayWithinTheBudget) {
    // Writes the header and then stretches the file to the given size. The rest is a hole that
    // reads as zeros and takes no disk space, yet the file is long enough for the size its header
    // claims.
    const auto sparse = [&](const char* name, const std::string& header, std::uint64_t size) {
        const std::string path = Make(name, header);
        std::filesystem::resize_file(path, size);
        return path;
    };
    // Two palette entries, black and white. With the 14-byte file header and the 40-byte info
    // header they make the 62 bytes before the pixels in the sizes below.
    const std::string twoColours("\0\0\0\0\xFF\xFF\xFF\0", 8);
    struct Case {
        const char* name;
        std::string path;
        bool picStretch;
        Show show;
    } cases[] = {
        {"progressive JPEG claiming 11000 × 11000",
         Make("progressive.jpg",
              testing::WithClaimedSize(MakeJpeg(64, 64, 90, false, true), 11000, 11000)),
         true, Show::Failed},
        {"baseline JPEG claiming 30000 × 30000, unfitted",
         Make("baseline.jpg", testing::WithClaimedSize(MakeJpeg(64, 64), 30000, 30000)), false,
         Show::Failed},
        {"1-bit BMP of 65536 × 512",
         sparse("wide.bmp", MakeBmp(65536, 512, 1, twoColours, ""), 62 + 65536 / 8 * 512), true,
         Show::Picture},
        {"8-bit BMP of 8192 × 4096 over a sparse file, unfitted",
         sparse("sparse.bmp", MakeBmp(8192, 4096, 8, twoColours, ""), 62 + 8192 * 4096), false,
         Show::Picture},
    };
    const std::string tiny = Make("tiny.jpg", MakeJpeg(16, 16));
    // Runs the preview in a child process, so the peak of one case does not hide that of the next.
    // The child also checks the result and that the pixels, at four bytes each, fit the budget.
    const auto peak = [&](const std::string& path, bool picStretch, Show show) {
        return testing::ChildPeakMb([&] {
            const PreviewResult result =
                PreviewPath(path, {.picStretch = picStretch, .area = options_.area}, {});
            return result.show == show && result.picture.pixels.size() * 4 <= kPictureBudgetBytes;
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tiny picture measures what the process needs anyway; the difference is what the
        // claimed size costs.
        const std::optional<double> baseline = peak(tiny, false, Show::Picture);
        const std::optional<double> hostile = peak(c.path, c.picStretch, c.show);
        if (!baseline || !hostile) {
            ADD_FAILURE() << "not shown as expected, or past the budget";
            // Goes on with the next case, so one bad file does not hide the others.
            continue;
        }
        // The shift turns the budget into megabytes, and 32 more are left for buffers and for the
        // spread between runs.
        EXPECT_LT(*hostile - *baseline, static_cast<double>(kPictureBudgetBytes >> 20) + 32);
    }
}

// The decoder scales in eighths. In 130 × 76 a 640 × 480 photo is drawn at 101 × 76: one eighth,
// 80 × 60, is too small, so two eighths, 160 × 120, are taken. Without an area the budget sets the
// limit: 4800 × 3600 does not fit, while 4200 × 3150, seven eighths, does.
TEST(JpegDecoder, DecodesAtTheSmallestScaleThatCoversTheArea) {
    const std::string jpeg = MakeJpeg(640, 480);
    const std::string progressive = MakeJpeg(640, 480, 90, false, true);
    const std::string large = MakeJpeg(4800, 3600);  // 4 × 3 as the others, past the budget
    struct Case {
        const char* name;
        // A reference, not a copy, because the check of the full size recognises the large picture
        // by its address.
        const std::string& jpeg;
        std::optional<PictureSize> area;
        PictureSize decoded;
    } cases[] = {
        {"full size without stretch", jpeg, std::nullopt, {640, 480}},
        {"a quarter covers 101 × 76", jpeg, PictureSize{130, 76}, {160, 120}},
        {"an eighth covers 50 × 37", jpeg, PictureSize{50, 40}, {80, 60}},
        {"larger area than the picture", jpeg, PictureSize{1000, 1000}, {640, 480}},
        {"progressive within the budget", progressive, PictureSize{130, 76}, {160, 120}},
        {"past the budget at full size: 7/8", large, std::nullopt, {4200, 3150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Picture> picture = DecodeJpegBytes(c.jpeg, c.area);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ((PictureSize{picture->width, picture->height}), c.decoded);
        // The full size stays that of the file, whatever scale was decoded.
        EXPECT_EQ((PictureSize{picture->fullWidth, picture->fullHeight}),
                  (&c.jpeg == &large ? PictureSize{4800, 3600} : PictureSize{640, 480}));
        // The test picture is red on the left and blue on the right; the samples lie a few pixels
        // inside the corners.
        EXPECT_TRUE(Near(At(*picture, 2, 2), kRed));
        EXPECT_TRUE(Near(At(*picture, picture->width - 3, picture->height - 3), kBlue));
    }
}

// Two colours are enough to tell the turns apart: 2 and 3 bring blue to the left, while 6 turns
// the red side to the top and 8 the blue side, both swapping width and height.
TEST(JpegDecoder, TurnsPhotosUprightByTheirOrientation) {
    const std::string jpeg = MakeJpeg(64, 32);  // red left, blue right
    struct Case {
        int orientation;
        PictureSize size;
        std::uint32_t topLeft;
        std::uint32_t bottomRight;
    } cases[] = {
        {1, {64, 32}, kRed, kBlue}, {2, {64, 32}, kBlue, kRed}, {3, {64, 32}, kBlue, kRed},
        {6, {32, 64}, kRed, kBlue}, {8, {32, 64}, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string tagged = testing::WithExif(jpeg, c.orientation);
        EXPECT_EQ(ReadExif(tagged).orientation, c.orientation);
        const std::optional<Picture> picture = DecodeJpegBytes(tagged, std::nullopt);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ((PictureSize{picture->width, picture->height}), c.size);
        // The full size is turned along with the picture, so both describe the upright photo.
        EXPECT_EQ((PictureSize{picture->fullWidth, picture->fullHeight}), c.size);
        EXPECT_TRUE(Near(At(*picture, 1, 1), c.topLeft));
        EXPECT_TRUE(Near(At(*picture, picture->width - 2, picture->height - 2), c.bottomRight));
    }
    // A segment that claims more than the file holds is no orientation.
    std::string broken = testing::WithExif(jpeg, 6);
    // The first segment's length starts at byte 4, after the two-byte start mark and the segment's
    // own mark, high byte first. With 7F there it claims at least 32,512 bytes, and the
    // orientation falls back to 1.
    broken[4] = '\x7F';
    EXPECT_EQ(ReadExif(broken).orientation, 1);
}

// The area 130 × 76 needs 101 × 76, and six eighths of the thumbnail, 120 × 90, are the smallest
// scale that covers it. For 300 × 225 the thumbnail is too small even at full size, so half of the
// photo is decoded. A thumbnail of another shape or one that does not decode falls back to a
// quarter of the photo.
TEST(JpegDecoder, UsesTheThumbnailWhenItCoversTheAreaAndHasThePhotosShape) {
    const std::string photo = MakeJpeg(640, 480);
    struct Case {
        const char* name;
        // Goes into the photo's Exif block as it stands, so it may be broken on purpose.
        std::string thumbnail;
        std::optional<PictureSize> area;
        PictureSize decoded;  // 3/4 of 160 × 120 from the thumbnail, else a scale of the photo
    } cases[] = {
        {"thumbnail covers 101 × 76", MakeJpeg(160, 120), PictureSize{130, 76}, {120, 90}},
        {"thumbnail too small for 300 × 225",
         MakeJpeg(160, 120),
         PictureSize{300, 300},
         {320, 240}},
        {"thumbnail of another shape", MakeJpeg(160, 160), PictureSize{130, 76}, {160, 120}},
        {"broken thumbnail", "\xFF\xD8 broken", PictureSize{130, 76}, {160, 120}},
        {"no stretch decodes the photo", MakeJpeg(160, 120), std::nullopt, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Picture> picture =
            DecodeJpegBytes(testing::WithExif(photo, 1, c.thumbnail), c.area);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ((PictureSize{picture->width, picture->height}), c.decoded);
        // Even when the pixels come from the thumbnail, the full size is the photo's.
        EXPECT_EQ((PictureSize{picture->fullWidth, picture->fullHeight}), (PictureSize{640, 480}));
    }
}

TEST(Bitmap, DecodesTheUncompressedDepths) {
    // 3 × 2 pixels; rows are padded to four bytes and stored from the bottom.
    const std::string bits24 = std::string(
                                   "\xFF\0\0"
                                   "\0\xFF\0"
                                   "\0\0\xFF"
                                   "\0\0\0",
                                   12) +
                               std::string(
                                   "\0\0\xFF"
                                   "\0\0\xFF"
                                   "\0\0\xFF"
                                   "\0\0\0",
                                   12);
    // Entry 0 is black and entry 1 white, each with a fourth byte that is not used as alpha: the
    // expected pixels are opaque.
    const std::string palette = std::string(
        "\0\0\0\0"
        "\xFF\xFF\xFF\0",
        8);
    // The highest bit is the leftmost pixel. 40 is 010, the lower row black, white, black; A0 is
    // 101, the upper row white, black, white.
    const std::string bits1 = std::string(
        "\x40\0\0\0"
        "\xA0\0\0\0",
        8);
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"24 bits", MakeBmp(3, 2, 24, "", bits24), {kRed, kRed, kRed, kBlue, 0xFF00FF00u, kRed}},
        {"1 bit with palette",
         MakeBmp(3, 2, 1, palette, bits1),
         {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u}},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Picture> picture =
            DecodeBmp(folder.MakeFile("p.bmp", 0, c.file), std::nullopt);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 3);
        EXPECT_EQ(picture->height, 2);
        EXPECT_EQ(picture->pixels, c.pixels);
    }
}

// A 16-bit bit-field header of headerSize bytes whose masks (5-6-5) sit where that size puts
// them: after a 40-byte header, inside a longer one.
std::string BitFieldHeader(std::uint32_t headerSize) {
    // At least 40 bytes are made, since the fields set below reach into them; the claimed size may
    // be larger.
    std::string header(std::max<std::size_t>(headerSize, 40), '\0');
    // The header's fields in order: its own size, width 1, height 1, one plane, 16 bits and
    // compression 3, which stands for bit-field masks.
    testing::Put(header, 0, headerSize, 4);
    testing::Put(header, 4, 1, 4);
    testing::Put(header, 8, 1, 4);
    testing::Put(header, 12, 1, 2);
    testing::Put(header, 14, 16, 2);
    testing::Put(header, 16, 3, 4);
    std::string masks(12, '\0');
    testing::Put(masks, 0, 0xF800, 4);
    testing::Put(masks, 4, 0x07E0, 4);
    testing::Put(masks, 8, 0x001F, 4);
    // With the plain 40-byte header the three masks come after it, so 52 bytes are returned.
    if (headerSize == 40) {
        return header + masks;
    }
    // From 52 bytes on the masks fit inside at offset 40. Sizes between 41 and 51 get no masks at
    // all, and such a header must be refused.
    if (headerSize >= 52) {
        header.replace(40, 12, masks);
    }
    return header;
}

TEST(Bitmap, BitFieldMasksAreReadOnlyFromWhereTheHeaderHoldsThem) {
    // F800, all red bits set, with its low byte first.
    const std::string red565("\0\xF8\0\0", 4);  // one pixel, its row padded to four bytes
    struct Case {
        const char* name;
        std::uint32_t headerSize;
        bool decoded;
    } cases[] = {
        {"masks after a 40-byte header", 40, true},  {"masks inside a 52-byte header", 52, true},
        {"masks inside a 56-byte header", 56, true}, {"41 bytes cut the masks", 41, false},
        {"44 bytes cut the masks", 44, false},       {"51 bytes cut the masks", 51, false},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string header = BitFieldHeader(c.headerSize);
        // A block of the header's own size, as a plug-in hands it over: nothing lies beyond.
        const std::unique_ptr<char[]> block(new char[header.size()]);
        // The block is exactly as long as the header, so reading masks past the end would leave
        // it.
        std::memcpy(block.get(), header.data(), header.size());
        const std::optional<Picture> fromBlock =
            PictureFromDib(std::string_view(block.get(), header.size()), red565, std::nullopt);
        ASSERT_EQ(fromBlock.has_value(), c.decoded);
        // In a file, the bits follow the header at once.
        std::string file = std::string("BM", 2) + std::string(12, '\0') + header + red565;
        // The file header holds the file's size at offset 2 and the start of the pixels at offset
        // 10. For the 40-byte header that start is 14 + 52 = 66, so the masks lie before it.
        testing::Put(file, 2, static_cast<std::uint32_t>(file.size()), 4);
        testing::Put(file, 10, static_cast<std::uint32_t>(14 + header.size()), 4);
        const std::optional<Picture> fromFile =
            DecodeBmp(folder.MakeFile("p.bmp", 0, file), std::nullopt);
        // File and block must agree, so both ways into the decoder apply the same rule to the
        // masks.
        ASSERT_EQ(fromFile.has_value(), c.decoded);
        if (c.decoded) {
            EXPECT_EQ(fromBlock->pixels, std::vector<std::uint32_t>{kRed});
            EXPECT_EQ(fromFile->pixels, std::vector<std::uint32_t>{kRed});
        }
    }
}

// Builds a byte string from numbers, so zeros and values above 127 can be written plainly without
// ending the string or needing a cast at the caller.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values) {
        s += static_cast<char>(v);
    }
    return s;
}

// A stream is made of pairs, a count and a colour. A count of 0 is a command: 0 ends the line, 1
// ends the picture, 2 moves right and up by the next two bytes, and 3 or more copies that many
// colours, padded to an even number of bytes. Rows fill from the bottom, so the first line of a
// stream is the last row of the expected pixels.
TEST(Bitmap, DecodesRunLengthStreamsFromFilesAndBlocks) {
    constexpr std::uint32_t R = kRed;
    constexpr std::uint32_t G = 0xFF00FF00u;
    constexpr std::uint32_t B = kBlue;
    constexpr std::uint32_t W = 0xFFFFFFFFu;
    constexpr std::uint32_t T = 0;  // left out by the stream
    // Colours 0 red, 1 green, 2 blue, 3 white.
    const std::string palette = Bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});
    struct Case {
        const char* name;
        int width;
        int height;
        int bitCount;
        // In the first case 4, 0 fills the bottom row with red, 2, 1 and 2, 2 give two green and
        // two blue above it, and 0, 3, 3, 1, 2, 0 copies white, green and blue, the last 0 being
        // padding. At 4 bits a byte holds two colours: 5, 01 gives red, green, red, green, red.
        std::string stream;
        // Pixels the stream never sets stay 0, fully transparent, and differ from a palette black,
        // which is opaque. A stream that stops in the middle of a run, a copy or a move gives no
        // picture at all.
        std::vector<std::uint32_t> pixels;  // empty: the stream is refused
    } cases[] = {
        {"runs, ends of line and a padded absolute run",
         4,
         3,
         8,
         Bytes({4, 0, 0, 0, 2, 1, 2, 2, 0, 0, 0, 3, 3, 1, 2, 0, 1, 3, 0, 1}),
         {W, G, B, W, G, G, B, B, R, R, R, R}},
        {"a move leaves pixels out",
         4,
         3,
         8,
         Bytes({0, 2, 1, 1, 2, 3, 0, 1}),
         {T, T, T, T, T, W, W, T, T, T, T, T}},
        {"a run past the row's end is cut there",
         4,
         2,
         8,
         Bytes({6, 1, 255, 2, 0, 0, 1, 3, 0, 1}),
         {W, T, T, T, G, G, G, G}},
        {"an absolute run past the row's end is cut there",
         2,
         1,
         8,
         Bytes({0, 4, 1, 2, 3, 3, 0, 1}),
         {G, B}},
        {"moves past the row's end and the last row end the picture",
         2,
         2,
         8,
         Bytes({0, 2, 255, 0, 0, 2, 255, 0, 1, 1, 0, 2, 0, 255, 5, 3}),
         {T, T, T, T}},
        {"the last end of line may stand for the end",
         2,
         2,
         8,
         Bytes({2, 0, 0, 0, 2, 2, 0, 0}),
         {B, B, R, R}},
        {"4 bits alternate two colours and pack absolute runs",
         5,
         2,
         4,
         Bytes({5, 0x01, 0, 0, 0, 3, 0x12, 0x30, 2, 0x33, 0, 1}),
         {G, B, W, W, W, R, G, R, G, R}},
        {"a stream cut inside a run", 4, 1, 8, Bytes({4}), {}},
        {"a stream cut inside an absolute run", 4, 1, 8, Bytes({0, 4, 1, 2}), {}},
        {"a stream cut inside a move", 4, 1, 8, Bytes({0, 2, 1}), {}},
        {"a stream that ends before its last row", 4, 2, 8, Bytes({4, 0, 0, 0}), {}},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compression 1 is the run-length form for 8 bits and 2 the one for 4 bits.
        const std::uint32_t compression = c.bitCount == 8 ? 1 : 2;
        const std::string file =
            MakeBmp(c.width, c.height, c.bitCount, palette, c.stream, compression);
        const std::optional<Picture> fromFile =
            DecodeBmp(folder.MakeFile("p.bmp", 0, file), std::nullopt);
        // A plug-in's block may run on past the stream; the header's size ends it.
        const std::optional<Picture> fromBlock = PictureFromDib(
            file.substr(14, 40 + palette.size()), c.stream + std::string(8, '\0'), std::nullopt);
        // The block is the same file without its 14-byte file header, so both must give the same
        // result, also when the stream is refused.
        ASSERT_EQ(fromFile.has_value(), !c.pixels.empty());
        ASSERT_EQ(fromBlock.has_value(), !c.pixels.empty());
        // The two assertions above have shown that both exist or neither does, so one test is
        // enough.
        if (fromFile) {
            EXPECT_EQ(fromFile->pixels, c.pixels);
            EXPECT_EQ(fromBlock->pixels, c.pixels);
        }
    }
    // Run-length streams are stored from the bottom up only, and each at its own depth.
    EXPECT_FALSE(DecodeBmp(
        folder.MakeFile("p.bmp", 0, MakeBmp(2, -1, 8, palette, Bytes({2, 0}), 1)), std::nullopt));
    // Compression 1 belongs to 8 bits, so a 4-bit picture that names it is refused, although the
    // stream is complete for its single row.
    EXPECT_FALSE(DecodeBmp(folder.MakeFile("p.bmp", 0, MakeBmp(2, 1, 4, palette, Bytes({2, 0}), 1)),
                           std::nullopt));
}

// The factor is the largest one whose result, rounded up, still covers the drawn size. 4000 × 3000
// is drawn at 104 × 78: 38 gives 106 × 79, and 39 would give 103, too narrow. The budget comes
// first, though: 8192 × 8192 in an area just as large would ask for 1 and gets 2. By these cases
// 4096 × 4096 still fits and one row more does not.
TEST(Bitmap, ReductionCoversTheDrawnSizeAndKeepsTheBudget) {
    struct Case {
        const char* name;
        PictureSize full;
        std::optional<PictureSize> area;
        // The side of the square box of source pixels that becomes one pixel; 1 keeps the picture
        // as it is.
        int k;
    } cases[] = {
        {"a photo into the default area: 106 × 79 cover 104 × 78",
         {4000, 3000},
         PictureSize{150, 78},
         38},
        {"a long strip: 150 × 3 cover 150 × 2", {65536, 1024}, PictureSize{150, 78}, 439},
        {"an enlarged picture is not reduced", {100, 50}, PictureSize{130, 76}, 1},
        {"unfitted within the budget", {4096, 4096}, std::nullopt, 1},
        {"unfitted past the budget: halved", {8192, 8192}, std::nullopt, 2},
        {"unfitted past the budget by a row", {4096, 4097}, std::nullopt, 2},
        {"fitted into a huge area past the budget", {8192, 8192}, PictureSize{8192, 8192}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reduction(c.full, c.area), c.k);
    }
}

TEST(Bitmap, ReducedPicturesAverageTheirBoxes) {
    // 6 × 2 at 24 bits: a red and a blue column, then white; a run-length 2 × 2 with one red
    // pixel, the rest left out.
    std::string bits;
    // One row is red, blue and four white pixels, 18 bytes and two of padding; both rows are the
    // same, so a box averages over its columns alone.
    for (int y = 0; y < 2; ++y) {
        bits += std::string("\0\0\xFF\xFF\0\0", 6) + std::string(12, '\xFF') + std::string(2, '\0');
    }
    const std::string palette = Bytes({0, 0, 255, 0});
    // Half red and half blue rounds to 80 in both channels. At a width of 5 the last box is one
    // column wide and must be divided by its own pixels, or it would turn grey. With one red pixel
    // of four the alpha is 255 / 4, rounded to 40 in hexadecimal, and red is 40 too, not FF, as
    // the colour is weighted with the coverage.
    struct Case {
        const char* name;
        std::string file;
        PictureSize area;
        PictureSize reduced;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"two by two",
         MakeBmp(6, 2, 24, "", bits),
         {3, 1},
         {3, 1},
         {0xFF800080u, 0xFFFFFFFFu, 0xFFFFFFFFu}},
        {"a partial box at the right",
         MakeBmp(5, 2, 24, "", bits.substr(0, 16) + bits.substr(20, 16)),
         {3, 1},
         {3, 1},
         {0xFF800080u, 0xFFFFFFFFu, 0xFFFFFFFFu}},
        {"left out pixels count as transparent",
         MakeBmp(2, 2, 8, palette, Bytes({1, 0, 0, 1}), 1),
         {1, 1},
         {1, 1},
         {0x40400000u}},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Picture> picture =
            DecodeBmp(folder.MakeFile("p.bmp", 0, c.file), c.area);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ((PictureSize{picture->width, picture->height}), c.reduced);
        EXPECT_EQ(picture->pixels, c.pixels);
    }
}

// The plug-in contract, on the plug-in Velmor ships (binary PGM and PPM).
class PluginTest : public ::testing::Test {
  protected:
    // Makes a folder that holds the shipped plug-in once under each given name, so the tests can
    // try names and order without a second real plug-in.
    std::string Folder(const std::string& name, const std::vector<std::string>& plugins) {
        const std::string path = folder_.MakeFolder(name);
        for (const std::string& plugin : plugins) {
            std::filesystem::copy_file(VELMOR_PLUGIN_DIR "/ifpnm.spi", path + "/" + plugin);
        }
        return path;
    }
    // A set, because the order in which a folder lists its files is not fixed.
    static std::set<std::string> Names(const ImagePlugins& plugins) {
        std::set<std::string> names;
        for (const Spi& spi : plugins.Plugins()) {
            names.insert(spi.fileName);
        }
        return names;
    }

    testing::TempFolder folder_;
};

// A name must begin with "if" and end in ".spi", in either case: xfpnm.spi misses the first and
// ifpnm.so the second. A file that cannot be loaded, a folder with a fitting name and a path that
// does not exist are passed over without ending the search.
TEST_F(PluginTest, LoadsMatchingNamesAndPassesOverTheRest) {
    const std::string folder = Folder("p", {"ifpnm.spi", "IFUPPER.SPI", "xfpnm.spi", "ifpnm.so"});
    folder_.MakeFile("p/ifbroken.spi", 0, "not a shared object");
    folder_.MakeFolder("p/iffolder.spi");
    ImagePlugins plugins;
    plugins.LoadPlugins({folder, folder_.Path() + "/absent"});
    EXPECT_EQ(Names(plugins), (std::set<std::string>{"ifpnm.spi", "IFUPPER.SPI"}));
    // Loading replaces the earlier set, so an empty list of folders leaves no plug-ins.
    plugins.LoadPlugins({});
    EXPECT_TRUE(plugins.Plugins().empty());
}

// Links are judged by what they point to: the one to a real plug-in loads, those to the pipe and
// the folder do not.
TEST_F(PluginTest, OnlyRegularFilesLoadAndNoneWaits) {
    const std::string folder = Folder("p", {"ifreal.spi"});
    const testing::WriterlessFifo fifo(folder + "/iffifo.spi");
    std::filesystem::create_symlink("iffifo.spi", folder + "/iflinked.spi");
    folder_.MakeFolder("p/ifdir.spi");
    std::filesystem::create_symlink("ifdir.spi", folder + "/ifdirlink.spi");
    std::filesystem::create_symlink("ifreal.spi", folder + "/ifreallink.spi");
    ImagePlugins plugins;
    // The pipe has a fitting name, so the loader meets it; opening it in the usual way would wait
    // for a writer.
    EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] { plugins.LoadPlugins({folder}); }));
    EXPECT_EQ(Names(plugins), (std::set<std::string>{"ifreal.spi", "ifreallink.spi"}));
    // The remaining plug-ins must also work, not just be listed.
    EXPECT_NE(plugins.FindPlugin(folder_.MakeFile("x.ppm", 0, "P6 1 1 255\nabc")), nullptr);
}

TEST_F(PluginTest, DecodesThroughTheContract) {
    ImagePlugins plugins;
    plugins.LoadPlugins({Folder("p", {"ifpnm.spi"})});
    // Named .jpe so that the preview step at the end of the test leaves it to the plug-in. The
    // comment line in the header must be skipped, and the pixels are red, green, blue and white.
    const std::string ppm =
        folder_.MakeFile("a.jpe", 0,
                         std::string("P6\n# two by two\n2 2\n255\n") + std::string("\xFF\0\0"
                                                                                   "\0\xFF\0"
                                                                                   "\0\0\xFF"
                                                                                   "\xFF\xFF\xFF",
                                                                                   12));
    // The largest value is 15, so 0F has to be scaled up to full white.
    const std::string pgm =
        folder_.MakeFile("g.pgm", 0, std::string("P5 1 2 15\n", 10) + std::string("\x0F\x00", 2));
    // 4 × 4 pixels need 48 bytes and three are there; the next file claims 60,000 × 60,000, more
    // than 10 GB. Both are taken by their header and then give no picture.
    const std::string cut = folder_.MakeFile("cut.ppm", 0, "P6 4 4 255\nabc");
    const std::string huge = folder_.MakeFile("huge.ppm", 0, "P6 60000 60000 255\nabc");
    const std::string text = folder_.MakeFile("t.txt", 0, "P7 not ours");

    ASSERT_NE(plugins.FindPlugin(ppm), nullptr);
    // The plug-in declines this header, so the search ends with null.
    EXPECT_EQ(plugins.FindPlugin(text), nullptr);
    PictureOutcome decoded = plugins.Decode(ppm);
    ASSERT_EQ(decoded.status, PictureOutcome::Status::Decoded);
    EXPECT_EQ(decoded.picture.pixels,
              (std::vector<std::uint32_t>{kRed, 0xFF00FF00u, kBlue, 0xFFFFFFFFu}));
    decoded = plugins.Decode(pgm);
    ASSERT_EQ(decoded.status, PictureOutcome::Status::Decoded);
    EXPECT_EQ(decoded.picture.pixels, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFF000000u}));
    EXPECT_EQ(plugins.Decode(cut).status, PictureOutcome::Status::NoPicture);
    EXPECT_EQ(plugins.Decode(huge).status, PictureOutcome::Status::NoPicture);

    // Through the preview, a.jpe is the plug-in's; a file no plug-in takes is text.
    PreviewOptions options;
    // PreviewFile gets the extension from its caller, already in upper case and with its dot.
    const PreviewResult shown = PreviewFile(ppm, ".JPE", options, {&plugins});
    ASSERT_EQ(shown.show, Show::Picture);
    EXPECT_EQ(shown.picture.fullWidth, 2);
    EXPECT_EQ(PreviewFile(text, ".TXT", options, {&plugins}).lines,
              std::vector<std::string>{"P7 not ours"});
}

// The plug-ins are listed in the order they were loaded, and the search starts at the end. All
// three are copies of one plug-in and would take the file, so the name found shows who was asked
// first.
TEST_F(PluginTest, TheLastLoadedIsAskedFirst) {
    ImagePlugins plugins;
    plugins.LoadPlugins({Folder("own", {"ifown.spi"}), Folder("viewer", {"ifviewer.spi"}),
                         Folder("extra", {"ifextra.spi"})});
    ASSERT_EQ(plugins.Plugins().size(), 3u);
    EXPECT_EQ(plugins.Plugins().front().fileName, "ifown.spi");
    const Spi* taker = plugins.FindPlugin(folder_.MakeFile("x.ppm", 0, "P6 1 1 255\nabc"));
    ASSERT_NE(taker, nullptr);
    EXPECT_EQ(taker->fileName, "ifextra.spi");
}

}  // namespace
}  // namespace velmor::listing
