#pragma once

// Heap allocations of the whole benchmark program so far (operator new counts them).
long heap_allocations();
