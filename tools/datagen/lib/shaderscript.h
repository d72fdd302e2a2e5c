// Shader script (.ash) text for the sample data: shaders of stages of command lines.
#pragma once

#include <string>
#include <vector>

class ShaderScript
{
public:
    using Stage = std::vector<std::string>;

    void Add(const std::string& name, const std::vector<Stage>& stages,
             const std::vector<std::string>& shaderLines = {});
    // A stage that draws a texture file on both sides of its faces.
    static Stage Textured(const std::string& texture);

    const std::string& Text() const { return m_text; }
    bool Save(const std::string& path) const;

private:
    std::string m_text;
};
