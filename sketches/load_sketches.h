#pragma once
// The load sketches of the building systems on the preview's graph controls. The load document
// reaches them through its sketch hooks (InstallLoadSketchHooks), so it links no drawing itself.
class CLastData;

// Draws the sketch of the preview page (0 3D, 1 2D, 3 result picture; others nothing) for the
// document's position kind and building system.
void DrawLoadSketchPage(CLastData& data, int page);
// Makes the load document draw its sketches through DrawLoadSketchPage.
void InstallLoadSketchHooks();

// The drawers: each fills its record, builds its outline and draws when its control is set.
void DrawFlatRoofSketch2D(CLastData& data);
void DrawFlatRoofSketch3D(CLastData& data);
void DrawMonoPitchSketch2D(CLastData& data);
void DrawMonoPitchSketch3D(CLastData& data);
void DrawDuoPitchSketch2D(CLastData& data);
void DrawDuoPitchSketch3D(CLastData& data);
