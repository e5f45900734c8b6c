import { brandIconPath, productName } from '../app-constants';

export function AuthBrand() {
  return (
    <div className="auth-gate-brand">
      <img src={brandIconPath} alt="" />
      <div>
        <strong>{productName}</strong>
        <span>联网行情版</span>
      </div>
    </div>
  );
}
