// JUCE includes this inside its own jpeg namespace, after <windows.h>; libjpeg's Windows config
// then skips its `boolean` typedef, so it is declared here, in that namespace, with the same type.
typedef unsigned char boolean;
#include_next <jpeglib.h>
