#pragma once

// The JETI spectrometer library, loaded at program start when it is present: LoadDLL binds its 24
// exports by name, and only a library with every one of them counts as loaded. The calls below
// reach the bound library; before a load, or after one that failed, they answer jeti_not_loaded.

#include <cstdint>

// The answer of a call while no library is loaded.
inline constexpr int32_t jeti_not_loaded = -1000;

extern bool DLLLoaded;

// Loads "JETI_SPECTRO_EX.DLL" once; nothing happens while it is loaded.
void LoadDLL();
// Releases the library (at program end); the next LoadDLL loads it again.
void NewExit();
// LoadDLL, and the device list asks it whether the "Jeti spectrometer" kind can be made.
void provide_jeti_library();

int32_t JETI_GetNumSpectroEx(int32_t& count);
int32_t JETI_OpenSpectroEx(uint32_t device_index, uint32_t& handle);
int32_t JETI_CloseSpectroEx(uint32_t handle);
int32_t JETI_StartLightEx(uint32_t handle, float integration_ms, uint16_t averages);
int32_t JETI_SpectroStatusEx(uint32_t handle, int32_t& status);
int32_t JETI_PixelCountEx(uint32_t handle, int32_t& pixels);
int32_t JETI_LightPixEx(uint32_t handle, int32_t* counts, int32_t highest_index);
// values has room for jeti_wave_buffer_size singles.
int32_t JETI_LightWaveEx(uint32_t handle, int32_t first_nm, int32_t last_nm, float step_nm, float* values);
