// The date and time the program was built, as the compiler gives them ("Jan  1 2027",
// "01:23:45"): what the About box and the modules' version commands show. C and C++.
//
// They come from one source of their own rather than from __DATE__ in each source that shows
// them: the libraries are compiled through a compiler cache told to ignore those macros (it must
// be, to cache a source compiled with a precompiled header), and a cached object would give the
// day of an earlier compile. The stamp's source is compiled without that leave, so the cache
// never hands it back from another moment.
#ifndef CORVANE_BASE_BUILD_STAMP_H
#define CORVANE_BASE_BUILD_STAMP_H

#ifdef __cplusplus
extern "C" {
#endif

const char* BuildStampDate(void);
const char* BuildStampTime(void);

#ifdef __cplusplus
}
#endif

#endif
