// What the compiler names in every module without the module defining it,
// as MSVC's static runtime provides it: _fltused, referenced by every object
// that uses floating point.
extern "C" {

int _fltused = 0x9875;

}  // extern "C"
