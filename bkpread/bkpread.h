/* The graphics reader library: the flowsheet drawing of one backup file, served record by record.
 *
 * Conventions of every routine:
 *  - Texts passed in are zero-terminated strings in the system code page (Windows-1252); no
 *    length argument goes with them. A null text is treated as empty.
 *  - Records are filled in place through the caller's pointer, byte-exactly in the layouts below
 *    (packed, little-endian, singles are 32-bit IEEE floats, integers 16-bit signed). A text field
 *    holds code-page bytes ended by a zero byte when shorter than its field; a text exactly as long
 *    as its field has no terminator. The library never writes past a record. A routine that
 *    answers a failure leaves the record untouched.
 *  - Results are 16-bit statuses: 0 on success, one of the BGR_STATUS values otherwise;
 *    BGRGetFlowsheet is the one exception (non-zero when it filled the record).
 *  - Flowsheet and segment indices count from 0. Line references are handed out by
 *    BGRGetStreamGraphic and mean nothing else.
 *  - The library holds one drawing for the whole process: it is not reentrant, and one caller at a
 *    time uses it. BGRGetData replaces what was loaded before; BGRFreeData forgets it.
 * The drawing file it reads, and what each status means to its author, are described in
 * docs/drawing-format.md.
 */
#ifndef CORVANE_BKPREAD_BKPREAD_H_
#define CORVANE_BKPREAD_BKPREAD_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define BGR_LAYOUT(condition) static_assert(condition, #condition)
#else
#define BGR_LAYOUT(condition) _Static_assert(condition, #condition)
#endif

#define BGR_API __attribute__((visibility("default")))

typedef int16_t bgr_short; /* every 16-bit integer and status */
typedef int32_t bgr_int;   /* the 32-bit argument of BGRGetData */

/* The only record layout this library serves; BGRGetData refuses any other. */
#define BGR_LAYOUT_VERSION 1

/* Field widths in bytes. */
#define BGR_FLOWSHEET_NAME_WIDTH 40  /* the flowsheet's name: the first half of its record */
#define BGR_FLOWSHEET_TITLE_WIDTH 40 /* the flowsheet's title: the second half */
#define BGR_TEXT_WIDTH 255           /* the label text of a block or stream */
#define BGR_ICON_WIDTH 15            /* an icon name, the simulator's or the host's */

/* The largest number of line segments of one stream, of streams and of flowsheets. */
#define BGR_MAX_COUNT 32767

/* Status values. They are on disk in scripts and tests: never renumber. */
enum BGR_STATUS {
  BGR_OK = 0,
  BGR_NOT_LOADED = 1,        /* no drawing is loaded */
  BGR_NOT_FOUND = 2,         /* no block or stream of that ID, or no line of that reference */
  BGR_NO_SEGMENT = 3,        /* a segment index outside the stream's line */
  BGR_NULL_RECORD = 4,       /* a null record pointer */
  BGR_BAD_LAYOUT = 10,       /* BGRGetData was asked for a record layout other than BGR_LAYOUT_VERSION */
  BGR_CANNOT_READ = 11,      /* the file is missing, not an ordinary file, or cannot be read */
  BGR_NOT_JSON = 12,         /* the file is not valid JSON */
  BGR_NOT_A_DRAWING = 13,    /* valid JSON, but a member is missing, unknown or of the wrong type */
  BGR_TEXT_TOO_LONG = 14,    /* a name, title, icon name or text longer than its record field */
  BGR_TOO_MANY = 15,         /* more than BGR_MAX_COUNT flowsheets, streams or segments of one line */
  BGR_DUPLICATE = 16,        /* a flowsheet, block or stream listed twice */
  BGR_WRONG_FLOWSHEET = 17,  /* a block or stream whose ID does not place it in its flowsheet */
  BGR_OUT_OF_RANGE = 18,     /* a number that does not fit its field (a single or a 16-bit integer) */
  BGR_OUT_OF_MEMORY = 19     /* the drawing does not fit in memory */
};

#pragma pack(push, 1)

/* One flowsheet: its name, then its title. */
typedef struct BGRFlowsheetRecord {
  char name[BGR_FLOWSHEET_NAME_WIDTH];
  char title[BGR_FLOWSHEET_TITLE_WIDTH];
} BGRFlowsheetRecord;

/* One block: where its icon sits (drawing units, y upwards), its scale, its orientation code, where
 * its label sits, its label text and the simulator's icon name. */
typedef struct BGRBlockRecord {
  float x;
  float y;
  float scale;
  bgr_short orientation;
  uint8_t reserved1[2];
  float label_x;
  float label_y;
  char text[BGR_TEXT_WIDTH];
  char icon_name[BGR_ICON_WIDTH];
  uint8_t reserved2[2];
} BGRBlockRecord;

/* One stream: where its label sits, the number of segments of its line, the reference of that
 * line for BGRGetStreamLine, and its label text. */
typedef struct BGRStreamRecord {
  float x;
  float y;
  bgr_short segment_count;
  bgr_short line_reference;
  char text[BGR_TEXT_WIDTH];
  uint8_t reserved[1];
} BGRStreamRecord;

/* One segment of a stream's line, from (x1, y1) to (x2, y2). */
typedef struct BGRLineRecord {
  float x1;
  float y1;
  float x2;
  float y2;
} BGRLineRecord;

#pragma pack(pop)

BGR_LAYOUT(sizeof(BGRFlowsheetRecord) == 80);
BGR_LAYOUT(offsetof(BGRFlowsheetRecord, name) == 0);
BGR_LAYOUT(offsetof(BGRFlowsheetRecord, title) == 40);

BGR_LAYOUT(sizeof(BGRBlockRecord) == 296);
BGR_LAYOUT(offsetof(BGRBlockRecord, x) == 0);
BGR_LAYOUT(offsetof(BGRBlockRecord, y) == 4);
BGR_LAYOUT(offsetof(BGRBlockRecord, scale) == 8);
BGR_LAYOUT(offsetof(BGRBlockRecord, orientation) == 12);
BGR_LAYOUT(offsetof(BGRBlockRecord, reserved1) == 14);
BGR_LAYOUT(offsetof(BGRBlockRecord, label_x) == 16);
BGR_LAYOUT(offsetof(BGRBlockRecord, label_y) == 20);
BGR_LAYOUT(offsetof(BGRBlockRecord, text) == 24);
BGR_LAYOUT(offsetof(BGRBlockRecord, icon_name) == 279);
BGR_LAYOUT(offsetof(BGRBlockRecord, reserved2) == 294);

BGR_LAYOUT(sizeof(BGRStreamRecord) == 268);
BGR_LAYOUT(offsetof(BGRStreamRecord, x) == 0);
BGR_LAYOUT(offsetof(BGRStreamRecord, y) == 4);
BGR_LAYOUT(offsetof(BGRStreamRecord, segment_count) == 8);
BGR_LAYOUT(offsetof(BGRStreamRecord, line_reference) == 10);
BGR_LAYOUT(offsetof(BGRStreamRecord, text) == 12);
BGR_LAYOUT(offsetof(BGRStreamRecord, reserved) == 267);

BGR_LAYOUT(sizeof(BGRLineRecord) == 16);
BGR_LAYOUT(offsetof(BGRLineRecord, x1) == 0);
BGR_LAYOUT(offsetof(BGRLineRecord, y1) == 4);
BGR_LAYOUT(offsetof(BGRLineRecord, x2) == 8);
BGR_LAYOUT(offsetof(BGRLineRecord, y2) == 12);

/* Loads the drawing file at `file_name`. `layout` must point at BGR_LAYOUT_VERSION. On success the
 * new drawing replaces the one loaded before; on failure the one loaded before is kept. Statuses:
 * BGR_OK, BGR_BAD_LAYOUT, BGR_CANNOT_READ, BGR_NOT_JSON, BGR_NOT_A_DRAWING, BGR_TEXT_TOO_LONG,
 * BGR_TOO_MANY, BGR_DUPLICATE, BGR_WRONG_FLOWSHEET, BGR_OUT_OF_RANGE, BGR_OUT_OF_MEMORY. */
BGR_API bgr_short BGRGetData(const char* file_name, bgr_int* layout);

/* Forgets the loaded drawing. Always BGR_OK. */
BGR_API bgr_short BGRFreeData(void);

/* The number of flowsheets of the loaded drawing; 0 when none is loaded. */
BGR_API bgr_short BGRGetNumberOfFlowsheets(void);

/* Fills `record` with flowsheet `index` (from 0, in the drawing's order) and answers 1; answers 0
 * and leaves the record untouched for an index outside the drawing, a null record or no drawing. */
BGR_API bgr_short BGRGetFlowsheet(bgr_short index, BGRFlowsheetRecord* record);

/* Fills `record` with the block whose ID is `block_id` (exact). Statuses: BGR_OK, BGR_NOT_LOADED,
 * BGR_NOT_FOUND, BGR_NULL_RECORD. */
BGR_API bgr_short BGRGetBlockGraphic(const char* block_id, BGRBlockRecord* record);

/* Writes into `host_icon_name` (BGR_ICON_WIDTH bytes, always all of them: the name, then zero
 * bytes) the host's icon for a block of model type `block_type` drawn with the simulator's icon
 * `icon_name`: the loaded drawing's icon table first (an entry for that type and icon, then one for
 * that type and any icon), then the library's default for the model type; all zero bytes when
 * neither knows the type. Model types compare without regard to ASCII case, icon names exactly.
 * A null buffer is left alone. Always BGR_OK. */
BGR_API bgr_short BGRGetVQIconName(const char* block_type, const char* icon_name, char* host_icon_name);

/* Fills `record` with the stream whose ID is `stream_id` (exact). Statuses: BGR_OK,
 * BGR_NOT_LOADED, BGR_NOT_FOUND, BGR_NULL_RECORD. */
BGR_API bgr_short BGRGetStreamGraphic(const char* stream_id, BGRStreamRecord* record);

/* Fills `record` with segment `segment` (from 0) of the line `line_reference`. Statuses: BGR_OK,
 * BGR_NOT_LOADED, BGR_NOT_FOUND (no such line), BGR_NO_SEGMENT, BGR_NULL_RECORD. */
BGR_API bgr_short BGRGetStreamLine(bgr_short line_reference, bgr_short segment, BGRLineRecord* record);

/* The one-line meaning of a status value ("unknown status" for any other value); a static text. */
BGR_API const char* BGRStatusMessage(bgr_short status);

#ifdef __cplusplus
}
#endif

#endif /* CORVANE_BKPREAD_BKPREAD_H_ */
