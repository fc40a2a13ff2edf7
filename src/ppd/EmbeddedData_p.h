// Parsed embedded lists kept per open PPD record, for the PPD wrapper of this
// library to switch on and off.
#pragma once

typedef struct ppd_file_s ppd_file_t;

namespace vorn {

// From now on the lists read from ppd are parsed once and kept: the data in an
// open record never changes. Only the owner of the record calls it, right
// after opening it.
void keepEmbeddedListsOf(ppd_file_t* ppd);
// Drops the kept lists of ppd; its owner calls it before closing the record,
// so a record that libcups later opens at the same address starts afresh.
void forgetEmbeddedListsOf(ppd_file_t* ppd);

} // namespace vorn
