// PNG pictures, read by libpng. Every colour type is expanded to 8-bit B, G, R, A bytes,
// which on this little-endian machine are the ARGB texels themselves. Gamma chunks are not
// applied: the stored values are the colours, as for every other kind of picture.
//
// The file is given to libpng's progressive reader piece by piece, and reading stops as
// soon as the last row of the last pass is in: whatever compressed data follows it is not
// inflated, however much it would inflate to (the sequential reader would inflate all of it
// before it returned), and the chunks after the picture data, or the end of a file cut short
// there, are not read. The picture data must still be whole: the rest of it is given to
// libpng too, which checks the CRC of every IDAT chunk that the file holds whole, and zlib's
// own end where it comes right after the rows. That costs one pass over the compressed bytes:
// libpng inflates no further than a row past the last. An IDAT chunk that claims to run past
// the end of the file is taken for the file cut short in it, unless what lies inside it reads
// as the chunks after it: then its length is damaged.
//
// libpng reports errors by longjmp: the functions that call into it hold nothing that
// needs destroying, and the texel memory is taken in its callbacks.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/image/formats.h"

namespace image {

namespace {

// The first piece of the file given to the reader; each further piece is as long as all
// before it, so that a chunk the reader has to hold whole costs no more than twice its
// length in copying, and at most as much again as was needed is read past the last row.
constexpr size_t kFirstPiece = 16 * 1024;

// A chunk's type as the big-endian number that the file holds.
constexpr uint32_t ChunkType(const char (&name)[5]) {
    return static_cast<uint32_t>(name[0]) << 24 | static_cast<uint32_t>(name[1]) << 16 |
           static_cast<uint32_t>(name[2]) << 8 | static_cast<uint32_t>(name[3]);
}

// The chunks that hold the compressed picture data.
constexpr uint32_t kIdat = ChunkType("IDAT");

// True for the chunks that libpng knows and skips when their CRC is wrong, and that leave
// the texels as this reader decodes them: colour spaces, gamma, significant bits and the
// background colour are not applied, and the rest are text, times, sizes and suggested
// palettes. tRNS is not among them (its alphas are expanded into the texels), nor is a chunk
// of any other name: it may be a tRNS whose name is damaged.
bool LeavesTexels(uint32_t type) {
    switch (type) {
        case ChunkType("bKGD"):
        case ChunkType("cHRM"):
        case ChunkType("eXIf"):
        case ChunkType("gAMA"):
        case ChunkType("hIST"):
        case ChunkType("iCCP"):
        case ChunkType("iTXt"):
        case ChunkType("oFFs"):
        case ChunkType("pCAL"):
        case ChunkType("pHYs"):
        case ChunkType("sBIT"):
        case ChunkType("sCAL"):
        case ChunkType("sPLT"):
        case ChunkType("sRGB"):
        case ChunkType("tEXt"):
        case ChunkType("tIME"):
        case ChunkType("zTXt"):
            return true;
        default:
            return false;
    }
}

struct PngDecode {
    Picture* out = nullptr;
    std::vector<png_bytep> rows;
    int lastPass = 0;  // the pass whose last row ends the picture: 6 interlaced, 0 plain
    bool tooLarge = false;
    bool dataBegun = false;  // the first IDAT chunk is reached
    bool rowsDone = false;   // the last row of the last pass is in
    char error[160] = {};
    bool errorInData = false;    // libpng's error came in an IDAT chunk
    char dataWarning[160] = {};  // the first warning met in the picture data, or empty
    bool endDamaged = false;     // zlib's end after the last row is damaged
};

void OnError(png_structp png, png_const_charp message) {
    auto* decode = static_cast<PngDecode*>(png_get_error_ptr(png));
    std::snprintf(decode->error, sizeof decode->error, "%s", message ? message : "");
    decode->errorInData = png_get_io_chunk_type(png) == kIdat;
    png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, which libpng skips, or data after the last row) are
// not errors: a picture whose rows do not all come is refused by the caller. A chunk ahead of
// the picture data that libpng skips for a wrong CRC is an error where it may have changed the
// texels, told at the point where libpng tells it for a chunk it cannot do without. libpng
// tells damaged compressed data inside the rows only as a warning, after which no row comes:
// the first one met in the picture data is kept, to name why the rows stopped. After the last
// row, damaged compressed data (zlib's check failing, say) is told by this warning alone,
// where more data after the rows has a warning of its own.
void OnWarning(png_structp png, png_const_charp message) {
    auto* decode = static_cast<PngDecode*>(png_get_error_ptr(png));
    if (!message) return;
    const uint32_t chunk = png_get_io_chunk_type(png);
    if (chunk != kIdat) {
        if (!decode->dataBegun && !LeavesTexels(chunk) && std::strstr(message, "CRC error")) {
            OnError(png, message);
        }
        return;
    }
    if (!decode->dataWarning[0]) {
        // libpng names the chunk before zlib's text, which may name it already.
        const char* text = message;
        while (std::strncmp(text, "IDAT: IDAT: ", 12) == 0) text += 6;
        std::snprintf(decode->dataWarning, sizeof decode->dataWarning, "%s", text);
    }
    if (decode->rowsDone && std::strstr(message, "Truncated compressed data")) {
        decode->endDamaged = true;
    }
}

// The header is in: checks the size, sets up the expansion to B, G, R, A bytes and takes
// the texel memory.
void OnHeader(png_structp png, png_infop info) {
    auto* decode = static_cast<PngDecode*>(png_get_progressive_ptr(png));
    decode->dataBegun = true;
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (!PictureSizeFits(width, height)) {
        decode->tooLarge = true;
        png_error(png, "picture too large");
    }
    png_set_expand(png);  // palette to colour, grey below 8 bits to 8, transparency to alpha
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where there is none
    png_set_bgr(png);
    // With the passes combined here, each pass calls OnRow for every row of the picture.
    decode->lastPass = png_set_interlace_handling(png) - 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
        png_error(png, "a row of another size than four bytes a texel");
    }
    Picture* out = decode->out;
    out->width = width;
    out->height = height;
    out->texels.assign(static_cast<size_t>(width) * height, 0);
    decode->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        decode->rows[y] = reinterpret_cast<png_bytep>(&out->texels[static_cast<size_t>(y) * width]);
    }
}

// A row of a pass; null when the pass has no texels in that row.
void OnRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
    auto* decode = static_cast<PngDecode*>(png_get_progressive_ptr(png));
    if (number >= decode->rows.size()) return;
    if (row) png_progressive_combine_row(png, decode->rows[number], row);
    if (number + 1 == decode->rows.size() && pass == decode->lastPass) decode->rowsDone = true;
}

// Gives the reader the next piece of the file. False on a libpng error.
bool ReadPiece(png_structp png, png_infop info, const uint8_t* data, size_t size) {
    if (setjmp(png_jmpbuf(png))) return false;
    // libpng only reads the bytes it is given.
    png_process_data(png, info, const_cast<png_bytep>(data), size);
    return true;
}

bool IsLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// True when the bytes from 'from' on hold a whole chunk: a type of four letters, its data
// inside the file and a right CRC after it. The CRCs computed cover no more bytes than are
// searched.
bool HoldsChunk(std::span<const uint8_t> bytes, size_t from) {
    size_t budget = bytes.size() - from;
    for (size_t at = from; bytes.size() - at >= 12;) {
        const uint8_t* type = &bytes[at + 4];
        // The last byte of the type that is no letter rules out every type that holds it.
        int notLetter = 3;
        while (notLetter >= 0 && IsLetter(type[notLetter])) --notLetter;
        if (notLetter >= 0) {
            at += static_cast<size_t>(notLetter) + 1;
            continue;
        }
        const size_t length = png_get_uint_32(&bytes[at]);
        if (length <= bytes.size() - at - 12 && length + 4 <= budget) {
            budget -= length + 4;
            if (crc32_z(0L, type, length + 4) == png_get_uint_32(type + 4 + length)) return true;
        }
        ++at;
    }
    return false;
}

// Where the picture data ends in the file: after its last IDAT chunk, or where the file ends
// when it is cut short in them. An IDAT chunk whose length runs past the end of the file
// over what reads as the chunks after it has its length damaged: a file cut short inside the
// chunk would hold none of them. *lengthDamaged then tells it.
size_t PictureDataEnd(std::span<const uint8_t> bytes, bool* lengthDamaged) {
    bool inData = false;
    for (size_t at = 8; bytes.size() - at >= 12;) {
        const size_t length = png_get_uint_32(&bytes[at]);
        const bool idat = png_get_uint_32(&bytes[at + 4]) == kIdat;
        if (!idat && inData) return at;
        if (length > bytes.size() - at - 12) {
            *lengthDamaged = idat && HoldsChunk(bytes, at + 8);
            break;
        }
        inData |= idat;
        at += 12 + length;
    }
    return bytes.size();
}

}  // namespace

bool IsPng(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool DecodePng(std::span<const uint8_t> bytes, Picture* out, const char** reason) {
    auto fail = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    PngDecode decode;
    decode.out = out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decode, OnError, OnWarning);
    if (!png) return fail("no memory to read the PNG file");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("no memory to read the PNG file");
    }
    png_set_progressive_read_fn(png, &decode, OnHeader, OnRow, nullptr);
    // Text and other chunks the picture does not need are bounded, not collected.
    png_set_chunk_malloc_max(png, 8u << 20);

    size_t at = 0, piece = kFirstPiece;
    bool failed = false;
    while (at < bytes.size() && !decode.rowsDone && !failed) {
        const size_t size = std::min(piece, bytes.size() - at);
        failed = !ReadPiece(png, info, bytes.data() + at, size);
        at += size;
        piece = at;
    }
    // Once the rows are in, libpng is given the rest of the picture data, to check it. Its
    // errors in the chunks after the picture data, which the piece that held the last row
    // may reach, are not told: those chunks are not read.
    bool lengthDamaged = false;
    if (decode.rowsDone && !failed) {
        const size_t end = PictureDataEnd(bytes, &lengthDamaged);
        if (at < end && !lengthDamaged) failed = !ReadPiece(png, info, bytes.data() + at, end - at);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    const bool dataFailed = failed && decode.errorInData;
    if (decode.rowsDone && !dataFailed && !decode.endDamaged && !lengthDamaged) return true;
    *out = Picture{};
    if (decode.tooLarge) return fail("picture too large");
    if (decode.rowsDone && !dataFailed) {
        std::snprintf(decode.error, sizeof decode.error, "%s",
                      lengthDamaged ? "IDAT: damaged chunk length"
                                    : "the compressed data is damaged after the last row");
    } else if (!failed) {
        std::snprintf(decode.error, sizeof decode.error, "%s",
                      decode.dataWarning[0] ? decode.dataWarning
                                            : "the picture data ends before its last row");
    }
    return fail(ReasonWithDetail("damaged PNG file", decode.error));
}

}  // namespace image
