// The packed data archive and the form table.
//
// Two independent indexes are read whole at start-up: "bmpdata.bin", whose LZW-packed
// entries follow its index in the same file, and "pakindex.bin", whose LZ-packed entries lie
// in the numbered volume files "bin/data%03d.bin". A lookup by name tries the first, then the
// second, and unpacks the entry into the caller's buffer. The form table is read whole by the
// same start-up step and used in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// One file read whole at start-up.
struct ArchiveFile {
    FILE* file;           // kept open until shut-down; null when the file is absent
    uint8_t* data;        // the whole file
    size_t size;          // its length in bytes
    uint32_t entryCount;  // index files: the count from the file's first word
};

struct DataArchive {
    ArchiveFile pictures;   // "bmpdata.bin"
    ArchiveFile volumes;    // "pakindex.bin"
    ArchiveFile formTable;  // "data/formdata.bin", else "formdata.bin"
};

extern DataArchive gDataArchive;

// The archive's own damage as it has been told to the player: a damaged index at the open,
// and each volume file once, at the first read that finds it missing or too short. Pictures
// read through damage that was told are not told again one by one.
// Volumes an entry can reach: its offset and packed size are both below 2^31.
inline constexpr int32_t kArchiveVolumeLimit = 410;

struct ArchiveDamageReports {
    bool indexDropped;  // an index file was there but damaged, which was told
    // Per volume number: 0 not found damaged, 1 found missing or too short, 2 told.
    std::array<uint8_t, kArchiveVolumeLimit> volumes;
};

extern ArchiveDamageReports gArchiveDamageReports;

// Start-up: opens and reads both indexes and the form table. A missing file leaves that
// archive (or the form table) absent. An index that is there but cannot be used (too short
// for its count, or with more entries than the file holds) is absent too, and told once in
// a message naming the file and what is wrong.
void OpenDataArchives();

// Shut-down: closes each file that was opened and frees its buffer, and forgets the damage
// told.
void CloseDataArchives();

// Tells each volume file that reads have found missing or too short since it was opened,
// once per volume, naming it. The reads themselves tell nothing, on whatever thread.
void TellArchiveVolumeDamage();

// Whether an index was dropped as damaged (and told): a name not found may have been in it.
bool ArchiveIndexDropped();

// Results of ReadArchiveEntry for an entry whose unpacked size is larger than the buffer,
// and for the damaged entries: packed data that cannot be decoded, an offset or size that
// lies outside the archive's data, and data in a volume file that is missing or shorter than
// the entry needs.
inline constexpr int64_t kArchiveEntryTooLarge = -1;
inline constexpr int64_t kArchiveEntryDamaged = -2;
inline constexpr int64_t kArchiveEntryOutsideData = -3;
inline constexpr int64_t kArchiveEntryVolumeMissing = -4;

// Looks the name up in "bmpdata.bin", then in "pakindex.bin", and unpacks the first entry
// that matches into buffer. Returns the entry's unpacked size; 0 when no entry matches (or
// the work buffer of a volume entry cannot be had, which is told); kArchiveEntryTooLarge
// when the entry does not fit the buffer; kArchiveEntryOutsideData when its offset and size
// do not lie in the data after "bmpdata.bin"'s index, or a "pakindex.bin" entry has a
// negative offset or size; kArchiveEntryVolumeMissing when a volume file its bytes lie in
// is missing or too short (the volume is noted for TellArchiveVolumeDamage);
// kArchiveEntryDamaged when the entry has no packed bytes, its packed data cannot be
// decoded, or (for "pakindex.bin", whose data ends with an end token) decodes to another
// size than its index gives. A "bmpdata.bin" entry whose data ends before its unpacked size
// has the rest of that size cleared. Any thread may read while the archives are open; reads
// take turns.
int64_t ReadArchiveEntry(const char* name, std::span<uint8_t> buffer);

// The form table's bytes (empty when it is absent).
std::span<const uint8_t> FormTableBytes();

// Length of an open file: seek to the end, tell, seek back to the start. -1 on failure.
long GetOpenFileLength(FILE* file);

// The allocator of the archive's buffers (the indexes, the form table and a volume entry's
// packed bytes); tests replace it to make allocations fail. nullptr restores malloc.
using ArchiveAllocator = void* (*)(size_t size);
void SetArchiveAllocator(ArchiveAllocator allocator);
