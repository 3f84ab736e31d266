#pragma once
// Registers every request and response record class with plat::RecordRegistry, so that the
// adapter list's class names ("ALDrugInfoDTO", "ResponseDTO", ...) can be built by name. Call
// once at start-up (and in tests) before mapping by name; calling it again is harmless.
void registerNetRecords();
