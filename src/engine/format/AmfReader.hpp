// Reading AMF documents, plain XML or the first ".amf" entry of a zip archive,
// into a model: objects, their part volumes, materials and placed instances.
// Lengths are stored as written; the inch flag tells the caller to convert.
#pragma once

#include "format/ZipRecord.hpp"

#include <string>

namespace Zintra {

class DynamicPrintConfig;
class Model;
struct ConfigSubstitutionContext;

// Chooses the form by the first two bytes ("PK" is an archive).
bool load_amf(const char *path, DynamicPrintConfig *config, ConfigSubstitutionContext *substitutions, Model *model,
              bool *in_inches);
bool read_amf_plain_file(const char *path, DynamicPrintConfig *config, ConfigSubstitutionContext *substitutions,
                         Model *model, bool *in_inches);
// Raises FileIOError for failures other than a bad document.
bool read_amf_zip_file(const char *path, DynamicPrintConfig *config, ConfigSubstitutionContext *substitutions,
                       Model *model, bool *in_inches);
// Parses one entry of an open archive; closes the archive on failure.
bool parse_amf_zip_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, DynamicPrintConfig *config,
                         ConfigSubstitutionContext *substitutions, Model &model, bool *in_inches);

} // namespace Zintra
