/* Stands in for the slicer library: writes what the launcher handed to its
   entry into the file named by ZINTRA_TEST_RECORD, one line per argument with
   its UTF-16 units in hex, then whether the list ends with a null pointer and
   the renderer choice; returns the code named by ZINTRA_TEST_EXIT_CODE. */
#include <stdio.h>
#include <stdlib.h>
#include <uchar.h>

__attribute__((visibility("default"))) int kivoslicer_main(int argc, const char16_t *const *argv)
{
    const char *record = getenv("ZINTRA_TEST_RECORD");
    FILE       *out    = record != NULL ? fopen(record, "w") : NULL;
    if (out == NULL)
        return 99;
    fprintf(out, "argc %d\n", argc);
    for (int i = 0; i < argc; ++i) {
        fprintf(out, "arg");
        for (const char16_t *unit = argv[i]; *unit != 0; ++unit)
            fprintf(out, " %04x", (unsigned)*unit);
        fprintf(out, "\n");
    }
    fprintf(out, "terminated %s\n", argv[argc] == NULL ? "yes" : "no");
    const char *software = getenv("LIBGL_ALWAYS_SOFTWARE");
    fprintf(out, "software %s\n", software != NULL ? software : "unset");
    fclose(out);
    const char *code = getenv("ZINTRA_TEST_EXIT_CODE");
    return code != NULL ? atoi(code) : 0;
}
