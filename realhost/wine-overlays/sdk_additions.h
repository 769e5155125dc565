// Windows SDK declarations the host's sources use and Wine 8's headers lack,
// forced into each of them. CaptureStackBackTrace (Offsets.cpp names the
// plugin that asked for an unknown engine name by walking the stack) is the
// SDK's name for ntdll's RtlCaptureStackBackTrace, which kernel32 forwards.
#pragma once

#ifdef __cplusplus
extern "C"
#endif
    __declspec(dllimport) unsigned short __stdcall RtlCaptureStackBackTrace(unsigned long framesToSkip,
                                                                            unsigned long framesToCapture,
                                                                            void** backTrace,
                                                                            unsigned long* backTraceHash);
#define CaptureStackBackTrace RtlCaptureStackBackTrace
