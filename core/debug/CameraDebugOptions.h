#pragma once

namespace Utility {

// The camera's live tuning: offset from the followed point and viewing
// angles. One instance, made on first use; the camera reads it every frame
// and the debug panel may change it.
class CameraDebugOptions {
public:
    static CameraDebugOptions& Instance() {
        static CameraDebugOptions instance;
        return instance;
    }

    float OffseX() const { return _offseX; }
    void SetOffseX(float v) { _offseX = v; }
    float OffsetY() const { return _offsetY; }
    void SetOffsetY(float v) { _offsetY = v; }
    float OffsetZ() const { return _offsetZ; }
    void SetOffsetZ(float v) { _offsetZ = v; }
    float CameraRotX() const { return _cameraRotX; }
    void SetCameraRotX(float v) { _cameraRotX = v; }
    float CameraRotY() const { return _cameraRotY; }
    void SetCameraRotY(float v) { _cameraRotY = v; }
    float CameraRotZ() const { return _cameraRotZ; }
    void SetCameraRotZ(float v) { _cameraRotZ = v; }

    // Back to the shipped values (test isolation).
    void Reset() { *this = CameraDebugOptions(); }

private:
    CameraDebugOptions() = default;
    float _offseX = 5.5f;
    float _offsetY = 17;
    float _offsetZ = -18;
    float _cameraRotX = 38.50001f;  // the stored value, not 38.5
    float _cameraRotY = 344;
    float _cameraRotZ = 9;
};

}  // namespace Utility
