/* The summary-file toolkit: a plain C interface to one run's converged results.
 *
 * Conventions of every routine:
 *  - Every argument is the address of the caller's variable, except text widths: a text (or an
 *    array of fixed-width text records) is the address of its first byte, followed at once by its
 *    width in bytes as a 32-bit integer passed by value.
 *  - Texts are fixed-width and blank-padded, in the system code page (Windows-1252). The toolkit
 *    fills every record it writes to its full width with blanks after the text, and never writes a
 *    record past the count it was given.
 *  - Arrays are passed as the address of element 1 and hold as many elements as the count passed
 *    in. A count argument is in-out: the toolkit writes at most that many elements and returns the
 *    true number, which may be larger; the caller must not read past what it sized.
 *  - Integers are 32-bit signed, reals 8-byte doubles; a real at or above the missing-value
 *    threshold given to TKINI2 stands for "no value".
 *  - A status argument is 0 on success; any other value is a failure, explained in the log file.
 *  - The toolkit is one process-wide library keyed by unit numbers: not reentrant, one reader at a
 *    time. Routines that read results answer only after a successful TKINI2.
 *  - Paths use "\" or "/" as separators; a path component that does not exist as given is matched
 *    without regard to case.
 * Status values are listed in toolkit/status.h. What each routine serves from the summary file, and
 * the file's form, is described in docs/summary-format.md.
 */
#ifndef CORVANE_TOOLKIT_SUMACCESS_H_
#define CORVANE_TOOLKIT_SUMACCESS_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TK_API __attribute__((visibility("default")))

typedef int32_t tk_int;   /* every integer argument */
typedef int32_t tk_width; /* a text's width, by value */

/* --- Opening, initialising and closing ------------------------------------------------------ */

/* Record widths of the opening routines' texts. */
#define TK_PATH_WIDTH 256        /* a file path */
#define TK_OPEN_WORD_WIDTH 16    /* TKOPEN's access, form, status and action words */
#define TK_UNITS_SET_WIDTH 4     /* the units set of TKINI2 */

/* Attaches `unit` to the file at `path`. An existing file must be an ordinary file with one link
 * (no other name may stand for it) and is never followed through a symbolic link; a path that
 * matches several files without regard to case is refused; a file that does not exist is created, with mode 0600, when
 * it is first written. The keywords (access, form, status, action) and the record length are
 * checked to be the ones this toolkit understands: "SEQUENTIAL", "FORMATTED", "UNKNOWN" (or
 * "OLD", which requires the file to exist), "WRITE" (or "READ"). */
TK_API void TKOPEN(tk_int* unit, char* path, tk_width path_width, char* access, tk_width access_width,
                   char* form, tk_width form_width, tk_int* record_length, char* status_word,
                   tk_width status_width, char* action, tk_width action_width, tk_int* status);

/* Detaches `unit`, closing its file. Closing a unit that is not attached succeeds. */
TK_API void TKCLFL(tk_int* unit, tk_int* status);

/* Reads the summary file attached to `results_unit`, with the units set `units_set` (4 characters)
 * defined in the units setting file and the property sets of the properties setting file, and
 * writes its log (start, the files used, and the reason of any failure with its line and column)
 * to the file of `log_unit`. Both setting files must exist and be readable. `missing` is the
 * missing-value threshold; values left out or null in the file are served as this value.
 * The three auxiliary units are accepted and not used. */
TK_API void TKINI2(char* units_set, tk_width units_set_width, tk_int* aux_unit1, tk_int* results_unit,
                   tk_int* aux_unit2, char* properties_path, tk_width properties_width, tk_int* aux_unit3,
                   char* units_path, tk_width units_width, double* missing, tk_int* status,
                   tk_int* log_unit);

/* Forgets the results read by TKINI2 (the units stay attached). */
TK_API void TKCLOS(tk_int* results_unit, tk_int* aux_unit1, tk_int* aux_unit2, tk_int* aux_unit3);

/* Record widths of the run information. */
#define TK_PROGRAM_WIDTH 20
#define TK_RUN_NAME_WIDTH 8
#define TK_RUN_DATE_WIDTH 80
#define TK_INPUT_FILE_WIDTH 256
#define TK_TITLE_WIDTH 64

/* Run information: the program that wrote the run (20), the run name (8), the run date (80), the
 * input file name (256), the program version as an integer (e.g. 380), the run's date and time as
 * six integers (year, month, day, hour, minute, second), the numbers of blocks and of streams (every
 * kind), the number of flowsheets (1 + hierarchy blocks) and the number of components with extra
 * components. Blank and zero when no results are read. */
TK_API void TKINFO(char* program, tk_width program_width, char* run_name, tk_width run_name_width,
                   char* run_date, tk_width run_date_width, char* input_file, tk_width input_file_width,
                   tk_int* version, tk_int* date_time, tk_int* block_count, tk_int* stream_count,
                   tk_int* flowsheet_count, tk_int* all_component_count);

/* The run title (64). */
TK_API void TKTITL(char* title, tk_width title_width);

/* The numbers of components and of extra components. */
TK_API void TKCOMP(tk_int* count, tk_int* extra_count);

/* --- Inventory and connectivity -------------------------------------------------------------- */

/* Record widths of the inventory and connectivity routines. */
#define TK_ID_WIDTH 256          /* a stream or block name, the ID every result routine is given */
#define TK_ITEM_TYPE_WIDTH 12    /* a stream's or block's type in TKSIDS and TKBIDS */
#define TK_COMPONENT_WIDTH 8     /* a component ID */
#define TK_ALIAS_WIDTH 12        /* a component's alias */
#define TK_STREAM_TYPE_WIDTH 8   /* a connected stream's type in TKCNCT */
#define TK_PORT_WIDTH 4          /* a port in TKPORT */

/* Stream names (256) and types (12: "MATERIAL", "HEAT" or "WORK"), every stream of the run. */
TK_API void TKSIDS(tk_int* count, char* names, tk_width names_width, char* types, tk_width types_width,
                   tk_int* status);

/* Block names (256) and model types (12), every block of the run, connectors and hierarchy blocks
 * included. */
TK_API void TKBIDS(tk_int* count, char* names, tk_width names_width, char* types, tk_width types_width,
                   tk_int* status);

/* Component IDs (8) and extra component IDs (8). No status. */
TK_API void TKCIDS(tk_int* count, tk_int* extra_count, char* ids, tk_width ids_width, char* extra_ids,
                   tk_width extra_ids_width);

/* The aliases (12) of the components whose IDs (8) are given. */
TK_API void TKALIS(tk_int* count, char* ids, tk_width ids_width, char* aliases, tk_width aliases_width,
                   tk_int* status);

/* The numbers of inlet and outlet streams of a block (name 256). Non-zero status for a block the
 * run does not have. */
TK_API void TKCNTN(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count,
                   tk_int* status);

/* The inlet and outlet streams of a block: names (256) and stream types (8). */
TK_API void TKCNCT(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count,
                   char* inlet_names, tk_width inlet_names_width, char* inlet_types, tk_width inlet_types_width,
                   char* outlet_names, tk_width outlet_names_width, char* outlet_types,
                   tk_width outlet_types_width, tk_int* status);

/* The ports (4) of a block's inlet and outlet streams, with two integers per stream (see the
 * summary-file format). */
TK_API void TKPORT(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count,
                   char* inlet_ports, tk_width inlet_ports_width, tk_int* inlet_first, tk_int* inlet_second,
                   char* outlet_ports, tk_width outlet_ports_width, tk_int* outlet_first,
                   tk_int* outlet_second, tk_int* status);

/* --- Stream results --------------------------------------------------------------------------- */

/* Record widths of the stream result routines. */
#define TK_INFO_TEXT_WIDTH 256   /* the two texts of TKSINF */
#define TK_BASE_NAME_WIDTH 16    /* each of the four names of a base value */
#define TK_VALUE_TEXT_WIDTH 12   /* the text that comes with a value */
#define TK_UNITS_WIDTH 16        /* a value's units */
#define TK_PROPERTY_WIDTH 12     /* a property-set value's property */
#define TK_SUBSTREAM_WIDTH 8
#define TK_PHASE_WIDTH 8
#define TK_QUALIFIER_WIDTH 4

/* Stream information: two texts (256 each), an integer, and the number of base values. */
TK_API void TKSINF(char* stream, tk_width stream_width, char* first_text, tk_width first_text_width,
                   char* second_text, tk_width second_text_width, tk_int* integer, tk_int* value_count,
                   tk_int* status);

/* The number of property-set values of a stream. */
TK_API void TKNSPR(char* stream, tk_width stream_width, tk_int* value_count, tk_int* status);

/* The base values of a stream: for each value four names of 16 characters adjacent in memory
 * (property, substream, component, qualifier), the value, a text (12) and the units (16). */
TK_API void TKSTRM(char* stream, tk_width stream_width, tk_int* count, char* names, tk_width names_width,
                   double* values, char* texts, tk_width texts_width, char* units, tk_width units_width,
                   tk_int* status);

/* The property-set values of a stream: property (12), substream (8), phase (8), component (8),
 * qualifier 1 (4), qualifier 2 (4), value, a text (12) and units (16). */
TK_API void TKSPRP(char* stream, tk_width stream_width, tk_int* count, char* properties,
                   tk_width properties_width, char* substreams, tk_width substreams_width, char* phases,
                   tk_width phases_width, char* components, tk_width components_width, char* qualifiers1,
                   tk_width qualifiers1_width, char* qualifiers2, tk_width qualifiers2_width, double* values,
                   char* texts, tk_width texts_width, char* units, tk_width units_width, tk_int* status);

/* --- Block results ----------------------------------------------------------------------------- */

/* Record widths of the generic block result routines. */
#define TK_RESULT_NAME_WIDTH 12  /* a block result's name */
#define TK_RESULT_TEXT_WIDTH 8   /* the text slot of a generic block result */

/* The generic results of a block (name 256): N, the number of entries, and M, the largest number
 * of components an entry names (0 when none names one). */
TK_API void TKNRES(char* block, tk_width block_width, tk_int* entry_count, tk_int* component_count,
                   tk_int* status);

/* The generic results of a block: per entry its name (12), type code (1 integer, 2 real, 3 text),
 * integer, text (8) and real slots, the text that comes with the value (12) and its units (16).
 * The component fields (8) hold N x M records, N and M being the counts passed in: component j
 * (from 1) of entry i lies in field (j - 1) x N + i, so fields 1 to N hold each entry's first
 * component. Rows and fields beyond the block's entries are blank, with type code 0. Both counts
 * in-out. No status: a block the run does not have gives zero counts. */
TK_API void TKBRES(char* block, tk_width block_width, tk_int* entry_count, tk_int* component_count, char* names,
                   tk_width names_width, char* components, tk_width components_width, tk_int* type_codes,
                   tk_int* integers, char* texts, tk_width texts_width, double* reals, char* value_texts,
                   tk_width value_texts_width, char* units, tk_width units_width);

/* --- Columns ------------------------------------------------------------------------------------ */

/* Record widths of the column routines. */
#define TK_PROFILE_NAME_WIDTH 12 /* a stage profile's property */
#define TK_BASIS_WIDTH 12        /* the basis of a profile's values */
#define TK_PATH_RECORD_WIDTH 16  /* a record of TKPRFR's path and list */

/* The number of columns of a block (name 256); 0 for a block without column data. No status. */
TK_API void TKNCOL(char* block, tk_width block_width, tk_int* column_count);

/* For column `column` (from 1) of a block: its numbers of stages, of profile components and of
 * profiles. Zero counts for a column the block does not have. No status. */
TK_API void TKPROF(char* block, tk_width block_width, tk_int* column, tk_int* stage_count, tk_int* component_count,
                   tk_int* profile_count);

/* The profiles of a column, in list order: type code 1 (one real per stage) or 2 (one real per
 * component and stage), and property name (12). In-out count; a column the block does not have
 * gives TK_UNKNOWN_ITEM and a count of 0. */
TK_API void TKPROP(char* block, tk_width block_width, tk_int* column, tk_int* profile_count, tk_int* type_codes,
                   char* properties, tk_width properties_width, tk_int* status);

/* The type 1 profile named by `property` (12; rewritten with the profile's own): the values of
 * stages 1 to the stage count, its basis (12) and units (16). In-out stage count. A column the
 * block does not have, or a property it has no type 1 profile of, gives TK_UNKNOWN_ITEM and
 * writes nothing else. */
TK_API void TKPRO1(char* block, tk_width block_width, char* property, tk_width property_width, tk_int* column,
                   tk_int* stage_count, double* values, char* basis, tk_width basis_width, char* units,
                   tk_width units_width, tk_int* status);

/* The type 2 profile named by `property` (12; rewritten): the column's component IDs (8) and the
 * table of values, component k on stage i at position (i - 1) x C + k, C being the component
 * count passed in; its basis (12) and units (16). Both counts in-out. A column the block does not
 * have, or a property it has no type 2 profile of, gives TK_UNKNOWN_ITEM and writes nothing else. */
TK_API void TKPRO2(char* block, tk_width block_width, char* property, tk_width property_width, tk_int* column,
                   tk_int* component_count, char* components, tk_width components_width, tk_int* stage_count,
                   double* table, char* basis, tk_width basis_width, char* units, tk_width units_width,
                   tk_int* status);

/* Converts the stage count values of a profile of the block in place, from the units `units` (16)
 * to the units that the units set of TKINI2 gives for the quantity `basis` (12), and rewrites
 * `units` with them; a missing value stays missing. The path is `path_count` (4) records of 16:
 * "BLOCK", the block's type, its ID cut to 16 and the word of the profile group; the list of
 * `list_count` (1) records is accepted and not used. A path that does not name the block gives
 * TK_BAD_ARGUMENT, a conversion the setting files do not define TK_UNKNOWN_ITEM; the values and
 * units are then left as they were. */
TK_API void TKPRFR(char* block, tk_width block_width, char* path, tk_width path_width, tk_int* path_count,
                   char* list, tk_width list_width, tk_int* list_count, tk_int* stage_count, double* values,
                   char* basis, tk_width basis_width, char* units, tk_width units_width, tk_int* status);
/* --- Column sections ------------------------------------------------------------------------ */

/* Record widths of the section routines. A section is named by its type (12) and its number. */
#define TK_SECTION_TYPE_WIDTH 12     /* "TRAY-SIZE", "TRAY-RATE", "PACK-SIZE", "PACK-RATE" or another */
#define TK_SECTION_TEXT_WIDTH 12     /* the text slot of a section's scalar result */
#define TK_SECTION_VARIABLE_WIDTH 12 /* a section profile's variable */
#define TK_SECTION_FLAG_WIDTH 1      /* the one-character flag of a section profile's variable */

/* The number of tray and packing sections of column `column` (from 1) of a block. A column the
 * block does not have gives TK_UNKNOWN_ITEM and a count of 0. */
TK_API void TKNSEC(char* block, tk_width block_width, tk_int* column, tk_int* section_count, tk_int* status);

/* The sections of a column, in list order: type (12) and number. In-out count; records beyond the
 * sections are blank with number 0. */
TK_API void TKLSEC(char* block, tk_width block_width, tk_int* column, tk_int* section_count, char* types,
                   tk_width types_width, tk_int* numbers, tk_int* status);

/* The sizes of the section named by `type` (12) and `number`: its points (NPTS), profile variables
 * (NVAR) and scalar results (NRES). A section the column does not have gives TK_UNKNOWN_ITEM and
 * zero counts. */
TK_API void TKSSEC(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                   tk_int* number, tk_int* point_count, tk_int* variable_count, tk_int* result_count,
                   tk_int* status);

/* The scalar results of a section: per entry its name (12), type code (1 integer, 2 real, 3 text),
 * integer, text (12) and real slots, the text that comes with the value (12) and its units (16).
 * In-out count; rows beyond the results are blank with type code 0. */
TK_API void TKSCRS(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                   tk_int* number, tk_int* result_count, char* names, tk_width names_width, tk_int* type_codes,
                   tk_int* integers, char* texts, tk_width texts_width, double* reals, char* value_texts,
                   tk_width value_texts_width, char* units, tk_width units_width, tk_int* status);

/* The profile variables of a section: name (12) and flag (1). In-out count; records beyond them
 * are blank. */
TK_API void TKPSEC(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                   tk_int* number, tk_int* variable_count, char* names, tk_width names_width, char* flags,
                   tk_width flags_width, tk_int* status);

/* The profile of the section variable named by `name` (12) and `flag` (1), both rewritten with the
 * variable's own: the stage of each point, the value at each point, its basis (12) and units (16).
 * In-out point count. A variable the section does not have gives TK_UNKNOWN_ITEM and writes
 * nothing else. */
TK_API void TKSCPR(char* block, tk_width block_width, tk_int* column, char* type, tk_width type_width,
                   tk_int* number, tk_int* point_count, tk_int* stages, char* name, tk_width name_width, char* flag,
                   tk_width flag_width, double* values, char* basis, tk_width basis_width, char* units,
                   tk_width units_width, tk_int* status);

/* --- Internal streams, reboilers and sub-columns ------------------------------------------------ */

/* Record widths of the internal stream, reboiler and sub-column routines. */
#define TK_REBOILER_TEXT_WIDTH 8 /* a thermosyphon's property or location */
#define TK_STRIPPER_NAME_WIDTH 8 /* a stripper's name */

/* The number of internal streams of a block (name 256); 0 for a block without any. No status. */
TK_API void TKNICS(char* block, tk_width block_width, tk_int* stream_count);

/* The internal streams of a block: eleven arrays, per stream its start column, start stage, stop
 * column and stop stage (integers), then its temperature, pressure, duty, vapour fraction, mole
 * flow, mass flow and volume flow (reals). In-out count; rows beyond the streams hold zeros. */
TK_API void TKICST(char* block, tk_width block_width, tk_int* stream_count, tk_int* start_columns,
                   tk_int* start_stages, tk_int* stop_columns, tk_int* stop_stages, double* temperatures,
                   double* pressures, double* duties, double* vapor_fractions, double* mole_flows,
                   double* mass_flows, double* volume_flows, tk_int* status);

/* The sizes of a block's thermosyphon reboiler: A results, B properties and C locations; all 0
 * for a block without one. No status. */
TK_API void TKTRNR(char* block, tk_width block_width, tk_int* result_count, tk_int* property_count,
                   tk_int* location_count);

/* The thermosyphon reboiler: its results (name 12, value, the text that comes with it 12, units
 * 16), its properties (8), its locations (8) and the table of property b at location c at
 * position (b - 1) x C + c, C being the location count passed in. The three counts in-out. A
 * block without a thermosyphon reboiler gives TK_UNKNOWN_ITEM and zero counts. */
TK_API void TKTRRS(char* block, tk_width block_width, tk_int* result_count, tk_int* property_count,
                   tk_int* location_count, char* names, tk_width names_width, double* values, char* value_texts,
                   tk_width value_texts_width, char* units, tk_width units_width, char* properties,
                   tk_width properties_width, char* locations, tk_width locations_width, double* table,
                   tk_int* status);

/* Twelve counts of column `column` (from 1) of a block, each its own argument: 1 stages, 2 profile
 * components, 3 profiles, 4 stripper results (0 without a stripper), 5 pumparounds, 6 the most
 * results a pumparound of the column has, 7 rate-based results, 8 sections, 9 to 12 always 0.
 * Zero counts for a column the block does not have. The column is remembered for TKPTPP. No
 * status. */
TK_API void TKNPET(char* block, tk_width block_width, tk_int* column, tk_int* stage_count,
                   tk_int* component_count, tk_int* profile_count, tk_int* stripper_result_count,
                   tk_int* pumparound_count, tk_int* pumparound_result_count, tk_int* rate_based_count,
                   tk_int* section_count, tk_int* ninth, tk_int* tenth, tk_int* eleventh, tk_int* twelfth);

/* The stripper of a column: its name (8, rewritten) and results (name 12, value, the text that
 * comes with it 12, units 16). In-out count. A column without a stripper gives TK_UNKNOWN_ITEM and
 * a count of 0. */
TK_API void TKPTRS(char* block, tk_width block_width, tk_int* column, tk_int* result_count, char* name,
                   tk_width name_width, char* names, tk_width names_width, double* values, char* value_texts,
                   tk_width value_texts_width, char* units, tk_width units_width, tk_int* status);

/* The results of pumparound `pumparound` (from 1) of the column of the block's last TKNPET call
 * (column 1 before any): per entry its name (12), type code (1 integer, 2 real, 3 text), integer
 * and real slots, the text that comes with the value (12) and units (16); a text entry has no
 * slot of its own. In-out count. A pumparound the column does not have gives TK_UNKNOWN_ITEM and a
 * count of 0. */
TK_API void TKPTPP(char* block, tk_width block_width, tk_int* pumparound, tk_int* result_count, char* names,
                   tk_width names_width, tk_int* type_codes, tk_int* integers, double* reals, char* value_texts,
                   tk_width value_texts_width, char* units, tk_width units_width, tk_int* status);

/* The number of rate-based results of column `column` (from 1) of a block. No status. */
TK_API void TKRTNR(char* block, tk_width block_width, tk_int* column, tk_int* result_count);

/* The rate-based results of a column: name (12), value, the text that comes with it (12), units
 * (16). In-out count; a column the block does not have gives TK_UNKNOWN_ITEM and a count of 0. */
TK_API void TKRTRS(char* block, tk_width block_width, tk_int* column, tk_int* result_count, char* names,
                   tk_width names_width, double* values, char* value_texts, tk_width value_texts_width, char* units,
                   tk_width units_width, tk_int* status);

/* --- Heating and cooling curves ----------------------------------------------------------------- */

/* Record widths of the curve routines. A curve is named by its ID (8), its property (16) and its
 * tag, as TKLHCR hands them out; the ID and property are matched trimmed of blanks. */
#define TK_CURVE_ID_WIDTH 8
#define TK_CURVE_PROPERTY_WIDTH 16

/* The number of curves of a block (name 256). No status. */
TK_API void TKNHCR(char* block, tk_width block_width, tk_int* curve_count);

/* The curves of a block in list order: IDs (8), properties (16) and tags. In-out count. */
TK_API void TKLHCR(char* block, tk_width block_width, tk_int* curve_count, char* ids, tk_width ids_width,
                   char* properties, tk_width properties_width, tk_int* tags, tk_int* status);

/* The numbers of points and of curve properties of one curve; zero for a curve the block does not
 * have. No status. */
TK_API void TKSHCR(char* block, tk_width block_width, char* id, tk_width id_width, char* property,
                   tk_width property_width, tk_int* tag, tk_int* point_count, tk_int* property_count);

/* The points of one curve: per point a flag (1: a point without values), temperature, pressure,
 * vapour fraction and duty. In-out point count; TK_UNKNOWN_ITEM for a curve the block does not
 * have. */
TK_API void TKHCUR(char* block, tk_width block_width, char* id, tk_width id_width, char* property,
                   tk_width property_width, tk_int* tag, tk_int* point_count, tk_int* flags, double* temperatures,
                   double* pressures, double* vapour_fractions, double* duties, tk_int* status);

/* Curve property `index` (from 1) of one curve: its property (12), substream (8), phase (8),
 * component (8), two qualifiers (4 each), one value per point, a text (12) and units (16). In-out
 * point count; TK_UNKNOWN_ITEM for a curve or index the curve does not have.
 *
 * The library exports this routine under the decorated name "_TKNHCP@108" (27 arguments of four
 * bytes each), and only under that name: bind it by that name with dlsym. The declaration here
 * gives its type; in the build the routine carries the placeholder "_TKNHCOa108", of the same
 * length and GNU hash, which a step after the link rewrites in the library's symbol tables (an
 * ELF link cannot make a name with "@"). */
#define TK_TKNHCP_EXPORT "_TKNHCP@108"
#define TK_TKNHCP_PLACEHOLDER "_TKNHCOa108"
TK_API void TKNHCP(char* block, tk_width block_width, char* id, tk_width id_width, char* property,
                   tk_width property_width, tk_int* tag, tk_int* point_count, tk_int* index, char* value_property,
                   tk_width value_property_width, char* substream, tk_width substream_width, char* phase,
                   tk_width phase_width, char* component, tk_width component_width, char* qualifier1,
                   tk_width qualifier1_width, char* qualifier2, tk_width qualifier2_width, double* values,
                   char* text, tk_width text_width, char* units, tk_width units_width,
                   tk_int* status) __asm__(TK_TKNHCP_PLACEHOLDER);

/* --- Compressors -------------------------------------------------------------------------------- */

/* A compressor table has one row per stage, intercooler or performance set and V named values per
 * row: names (12), the value of name i in row k at position (k - 1) x V + i of the values (V being
 * the count passed in), a text (12) and units (16) per name. The table routines write names, texts
 * and units once per name (V records) and V x K values; both counts are in-out. A block without
 * compressor data gives TK_UNKNOWN_ITEM. Record widths are those of the block results. */

/* The sizes of the stage and intercooler tables of a block: stages, values per stage,
 * intercoolers, values per intercooler; zero for a block without compressor data. No status. */
TK_API void TKNMCP(char* block, tk_width block_width, tk_int* stage_count, tk_int* values_per_stage,
                   tk_int* intercooler_count, tk_int* values_per_intercooler);

/* The stage table. */
TK_API void TKMCPR(char* block, tk_width block_width, tk_int* values_per_stage, tk_int* stage_count, char* names,
                   tk_width names_width, double* values, char* texts, tk_width texts_width, char* units,
                   tk_width units_width, tk_int* status);

/* The intercooler table. */
TK_API void TKMCCP(char* block, tk_width block_width, tk_int* values_per_intercooler, tk_int* intercooler_count,
                   char* names, tk_width names_width, double* values, char* texts, tk_width texts_width, char* units,
                   tk_width units_width, tk_int* status);

/* The size of the performance table: values per set, sets. No status. */
TK_API void TKNPER(char* block, tk_width block_width, tk_int* values_per_set, tk_int* set_count);

/* The performance table. */
TK_API void TKPERF(char* block, tk_width block_width, tk_int* values_per_set, tk_int* set_count, char* names,
                   tk_width names_width, double* values, char* texts, tk_width texts_width, char* units,
                   tk_width units_width, tk_int* status);

/* --- Pipes ---------------------------------------------------------------------------------------- */

/* Record widths of the pipe routines besides those of the block results. */
#define TK_PIPE_TEXT_WIDTH 12       /* an inlet or outlet text value */
#define TK_PIPE_COMPONENT_WIDTH 12  /* a component ID in the pipe's component list */

/* The sizes of a block's pipe results, as nine counts: 1 the number of inlet/outlet results, 2
 * and 3 the number of components (2: the reals of each array of TKPLCO, 3: the entries of
 * TKPLCP), 4 to 9 always 0. TK_UNKNOWN_ITEM and zero counts for a block without pipe data. */
TK_API void TKPLSZ(char* block, tk_width block_width, tk_int* result_count, tk_int* component_values,
                   tk_int* component_count, tk_int* count4, tk_int* count5, tk_int* count6, tk_int* count7,
                   tk_int* count8, tk_int* count9, tk_int* status);

/* The inlet/outlet results: names (12), type codes (2 real, 3 text), inlet and outlet texts (12
 * each, blank for a real entry), inlet and outlet reals (0 for a text entry), a text (12) and
 * units (16). In-out count. */
TK_API void TKPLIO(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                   tk_int* type_codes, char* inlet_texts, tk_width inlet_texts_width, char* outlet_texts,
                   tk_width outlet_texts_width, double* inlet_reals, double* outlet_reals, char* texts,
                   tk_width texts_width, char* units, tk_width units_width, tk_int* status);

/* The pipe's components (IDs of 12), in list order. In-out count. */
TK_API void TKPLCP(char* block, tk_width block_width, tk_int* count, char* components, tk_width components_width,
                   tk_int* status);

/* The inlet and outlet values of the component `component` (12): each array holds the values at
 * the component's position in the pipe's component list (from 1) and the missing value at every
 * other position it has room for; a text (12) and the units (16). The count (in-out) is the number
 * of components. TK_UNKNOWN_COMPONENT for a component the pipe does not list. */
TK_API void TKPLCO(char* block, tk_width block_width, tk_int* count, char* component, tk_width component_width,
                   double* inlet_reals, double* outlet_reals, char* text, tk_width text_width, char* units,
                   tk_width units_width, tk_int* status);

/* --- Heat exchangers ------------------------------------------------------------------------------ */

/* A heat exchanger has six lists: two general lists (details, hydraulics) and the nozzles, of named
 * reals (names 12, values, texts 12, units 16); the shell, tube and baffle lists, of typed entries
 * (names 12, type codes 1 integer, 2 real, 3 text, integers, texts 12, reals, texts 12, units 16).
 * The list routines have an in-out count. A block without exchanger data answers zero counts and,
 * where there is a status, TK_UNKNOWN_ITEM. Record widths are those of the block results; the text
 * slot of a typed entry is TK_EXCHANGER_TEXT_WIDTH. */
#define TK_EXCHANGER_TEXT_WIDTH 12

/* The entries of the two general lists. No status. */
TK_API void TKNHXD(char* block, tk_width block_width, tk_int* details_count, tk_int* hydraulics_count);

/* The first general list (details) and the second (hydraulics). */
TK_API void TKHXD1(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                   double* values, char* texts, tk_width texts_width, char* units, tk_width units_width,
                   tk_int* status);
TK_API void TKHXD2(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                   double* values, char* texts, tk_width texts_width, char* units, tk_width units_width,
                   tk_int* status);

/* The entries of the six lists: details, hydraulics, shell, tube, baffles, nozzles. No status. */
TK_API void TKNHXT(char* block, tk_width block_width, tk_int* details_count, tk_int* hydraulics_count,
                   tk_int* shell_count, tk_int* tube_count, tk_int* baffle_count, tk_int* nozzle_count);

/* The shell, tube and baffle lists. */
TK_API void TKHXSH(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                   tk_int* type_codes, tk_int* integers, char* text_values, tk_width text_values_width, double* reals,
                   char* texts, tk_width texts_width, char* units, tk_width units_width, tk_int* status);
TK_API void TKHXTU(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                   tk_int* type_codes, tk_int* integers, char* text_values, tk_width text_values_width, double* reals,
                   char* texts, tk_width texts_width, char* units, tk_width units_width, tk_int* status);
TK_API void TKHXBA(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                   tk_int* type_codes, tk_int* integers, char* text_values, tk_width text_values_width, double* reals,
                   char* texts, tk_width texts_width, char* units, tk_width units_width, tk_int* status);

/* The nozzle list. */
TK_API void TKHXNO(char* block, tk_width block_width, tk_int* count, char* names, tk_width names_width,
                   double* values, char* texts, tk_width texts_width, char* units, tk_width units_width,
                   tk_int* status);

/* --- Phase equilibrium ----------------------------------------------------------------------------- */

/* The number of positions past which TKVLE never writes, beyond the run's component count. */
#define TK_EQUILIBRIUM_SPARE_POSITIONS 5

/* The phase equilibrium results of a block: `flag` 1 when the block has them (even none), else 0;
 * `count` the number of positions filled, each with a component ID (8) and the reals F, X, Y, RK,
 * X2 and RK2 (feed, liquid and vapour fractions, K-value, second liquid fraction and its K-value).
 * The count is out only: the caller gives no room, and every array must hold the run's component
 * count (TKCOMP) + TK_EQUILIBRIUM_SPARE_POSITIONS positions. TKVLE never writes past that many: it
 * blanks the IDs and sets the reals missing in all of them, then fills one position per entry
 * (there are at most as many entries as components). Before a run is read it writes nothing but a
 * zero flag and count. No status. */
TK_API void TKVLE(char* block, tk_width block_width, tk_int* flag, tk_int* count, char* components,
                  tk_width components_width, double* f, double* x, double* y, double* rk, double* x2, double* rk2);

/* --- Component properties --------------------------------------------------------------------- */

/* Record widths of the component property routines. */
#define TK_PROPERTY_KEYWORD_WIDTH 8 /* "MW", "TB", "VSTD" */
#define TK_CAS_WIDTH 12

/* One pure-component property (keyword of 8: "MW", "TB", "VSTD") of every component, in the order
 * of TKCIDS, and its units (16). No status. */
TK_API void TKCPRP(char* keyword, tk_width keyword_width, tk_int* count, double* values, char* units,
                   tk_width units_width);

/* The CAS numbers (12) of the components whose IDs (8) are given. */
TK_API void TKCASN(tk_int* count, char* ids, tk_width ids_width, char* cas_numbers, tk_width cas_width,
                   tk_int* status);

#ifdef __cplusplus
}
#endif

#endif /* CORVANE_TOOLKIT_SUMACCESS_H_ */
