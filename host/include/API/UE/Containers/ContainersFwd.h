// The containers' default allocator and TArray's declaration with it.
#pragma once

template <int IndexSize>
class TSizedDefaultAllocator;
using FDefaultAllocator = TSizedDefaultAllocator<32>;

class FString;

template <typename T, typename Allocator = FDefaultAllocator>
class TArray;
