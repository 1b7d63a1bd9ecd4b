/* Stands in for a slicer library that lacks the entry the launcher looks for. */
__attribute__((visibility("default"))) int some_other_function(void) { return 0; }
