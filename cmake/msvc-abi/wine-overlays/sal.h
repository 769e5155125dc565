// Overlay on Wine's sal.h: the SAL annotations the MSVC STL uses that Wine's
// header lacks, as nothing.
#pragma once
#include_next <sal.h>
#ifndef _Analysis_assume_
#  define _Analysis_assume_(...)
#endif
#ifndef _Current_
#  define _Current_
#endif
#ifndef _Dest_
#  define _Dest_
#endif
#ifndef _Field_z_
#  define _Field_z_
#endif
#ifndef _Function_
#  define _Function_
#endif
#ifndef _Guarded_by_
#  define _Guarded_by_(...)
#endif
#ifndef _Index_
#  define _Index_
#endif
#ifndef _Initial_
#  define _Initial_
#endif
#ifndef _Inout_bytecount_
#  define _Inout_bytecount_(...)
#endif
#ifndef _Old_last_
#  define _Old_last_
#endif
#ifndef _Outer_
#  define _Outer_
#endif
#ifndef _OutputIt_
#  define _OutputIt_
#endif
#ifndef _Pre_satisfies_
#  define _Pre_satisfies_(...)
#endif
#ifndef _Pred_
#  define _Pred_
#endif
