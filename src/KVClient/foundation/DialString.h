// Turns a typed fax number into a dialable one.
#pragma once

// In place: drops "." and "/", drops non-dialling characters before the first digit (a leading one
// of " -+*#wW@x%()" survives), ends the number at the first character after a digit that is
// neither a digit nor one of those, and drops a final '@'. True when the number holds a digit.
bool CleanDialString(char* number);
